/*
 * Drives a drop-down lookup list through real window messages and a simulated mouse, then compares
 * window rectangles, scroll positions, record numbers and pixels with values worked out from the
 * row height. Tests build the list with NewPopup, act on its handle, and let
 * Application->ProcessMessages deliver the queued input before they check anything. What the list
 * reports back lands in the counters of TListOwner, while the current record is read from the data
 * set. A test that needs a second list deletes the first and clears the pointer, because the
 * fixture holds one list at a time.
 */
#include <gtest/gtest.h>

#include "framework/Graphics.h"
#include "platform/WinCtrl.h"
#include "tests/ui/barext/items/LookupTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCommon.h"

namespace {

// Resolves system colours such as clWindow to plain RGB, since pixels read back from a canvas hold
// the actual colour and would not equal the symbolic constant.
TColor Rgb(TColor C) { return TColor(ColorToRGB(C)); }

// The combo's side of the list, recording what the list asks of it.
class TListOwner : public IzqBarLookupListOwner {
 public:
  explicit TListOwner(TzqBarManager* AManager) : FManager(AManager) {}
  // Read back from a plain field so that a test can withdraw resizing while the list is already
  // open.
  bool AllowResizing() const override { return Resizing; }
  TzqBarPainter* ListPainter(bool) override { return FManager->DefaultPainter(); }
  void CloseBars() override { ++Closed; }
  void ListRowChosen() override { ++Chosen; }
  void ListRecordSelected(const String& AText) override { Selected.push_back(AText); }

  bool Resizing = true;
  Integer Closed = 0;
  Integer Chosen = 0;
  // Grows by one entry per reported text, so its size shows how often the list reported as well as
  // what.
  std::vector<String> Selected;

 private:
  TzqBarManager* FManager;
};

// The list keeps a raw pointer to Owner, so the list has to go first: TearDown deletes it, and
// Owner is released later with the fixture object.
class LookupList : public TLookupTest {
 protected:
  void SetUp() override {
    TLookupTest::SetUp();
    Owner = std::make_unique<TListOwner>(Manager);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // Deleting null does nothing, so tests may delete the list themselves provided they also reset
    // the pointer; otherwise it would be deleted twice here.
    delete List;
    TLookupTest::TearDown();
  }
  // A drop-down over the cities, shown at ARect on the screen, the combo's
  // edit at AComboTop.
  TzqBarPopupLookupControl* NewPopup(const TRect& ARect, Integer AComboTop, TDataSource* ASource = nullptr) {
    // Overwrites the pointer without freeing an earlier list, which is why callers delete that one
    // before asking for another.
    List = new TzqBarPopupLookupControl(nullptr);
    List->IsPopup = true;
    List->SetCombo(Owner.get());
    // Hidden before it gets its parent, so the list first appears through ShowWindow below, at its
    // final place and without taking activation.
    List->SetVisible(false);
    List->SetParent(Form);
    List->SetComboTop(AComboTop);
    List->SetListFieldName(u"Id;Name");
    // Index 1 picks Name out of "Id;Name"; it is the text of this field that the key test finds in
    // Owner->Selected.
    List->SetListFieldIndex(1);
    List->SetListSource(ASource ? ASource : Source);
    List->HandleNeeded();
    // The size goes in through the window rather than a property, so the list's own handling of
    // size changes applies from the start.
    SetWindowPos(List->Handle(), nullptr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                 SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(List->Handle(), SW_SHOWNOACTIVATE);
    Application->ProcessMessages();
    return List;
  }
  TRect WindowRect() const { return cxControls::GetWindowRectOrEmpty(List->Handle()); }
  Integer Grip() const { return zqCommon::GetDropDownGripPanelHeight(); }
  // The unit of nearly every expected height: n rows give a client height of n * h and a window
  // height of Grip() + n * h + 2.
  Integer RowHeight() const { return cxGraphics::GetFontTextHeight(Form->Font()); }
  SCROLLINFO ScrollInfo() const {
    SCROLLINFO si{};
    // GetScrollInfo needs cbSize filled in beforehand, and fMask selects which of the fields it
    // returns.
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(List->Handle(), SB_VERT, &si);
    return si;
  }
  // Client coordinates leave out the grip panel and the border, so y = 0 is the top of the first
  // row wherever the panel lies.
  TPoint ClientToScreenPoint(Integer X, Integer Y) const {
    POINT p{X, Y};
    ClientToScreen(List->Handle(), &p);
    return TPoint{p.X, p.Y};
  }

  std::unique_ptr<TListOwner> Owner;
  TzqBarPopupLookupControl* List = nullptr;
};

TEST_F(LookupList, RowCountSizesTheWindowForAtMostAHundredWholeRows) {
  NewPopup(TRect{100, 100, 300, 200}, 90);
  const Integer h = RowHeight();
  // 150 is cut to 100, and 0 and -3 are raised to 1. The closing 7 shows that an ordinary count
  // still works after the limits have been hit.
  struct TCase {
    Integer Asked, Rows;
  } cases[] = {{5, 5}, {150, 100}, {0, 1}, {-3, 1}, {7, 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Asked);
    List->SetRowCount(c.Asked);
    Application->ProcessMessages();
    EXPECT_EQ(WindowRect().Height(), Grip() + c.Rows * h + 2);
    EXPECT_EQ(List->ClientHeight(), c.Rows * h);
    EXPECT_EQ(List->RowCount(), c.Rows);
    // The data link buffers as many records as there are rows, so the two numbers have to change
    // together.
    EXPECT_EQ(List->ListLink()->BufferCount(), c.Rows);
  }
  // Without the grip the panel takes nothing.
  Owner->Resizing = false;
  List->SetRowCount(4);
  Application->ProcessMessages();
  EXPECT_EQ(WindowRect().Height(), 4 * h + 2);
}

TEST_F(LookupList, SizingSnapsToWholeRowsKeepingTheEdgeAtTheCombo) {
  const Integer h = RowHeight();
  // Opened below the combo: the top stays.
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 5 * h + 2}, 90);
  // Asks for seven and a half rows; the half is dropped and the window ends at seven, with its top
  // still at 100.
  SetWindowPos(List->Handle(), nullptr, 100, 100, 200, Grip() + 7 * h + 2 + h / 2, SWP_NOACTIVATE | SWP_NOZORDER);
  EXPECT_EQ(WindowRect(), (TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}));
  EXPECT_EQ(List->RowCount(), 7);
  delete List;
  List = nullptr;
  // Opened above it: the bottom stays, whichever way the window is sized.
  const Integer bottom = 400;
  // The combo's edit at 420 lies under the list's bottom at 400, which makes this a list opened
  // upwards.
  NewPopup(TRect{100, bottom - (Grip() + 5 * h + 2), 300, bottom}, 420);
  // Three pixels more than six rows are asked for, with the bottom still at 400. Dropping the
  // three pixels therefore moves the top down and leaves the bottom alone.
  SetWindowPos(List->Handle(), nullptr, 100, bottom - (Grip() + 6 * h + 2) - 3, 200, Grip() + 6 * h + 2 + 3,
               SWP_NOACTIVATE | SWP_NOZORDER);
  EXPECT_EQ(WindowRect(), (TRect{100, bottom - (Grip() + 6 * h + 2), 300, bottom}));
  // Sized with its top kept, it snaps toward that size's bottom edge.
  const Integer top = WindowRect().Top, asked = Grip() + 3 * h + 2 + h - 1;
  // The remainder of h - 1 is the largest that is still no whole row, so three rows here prove
  // rounding down and not to the nearest. The top ends h - 1 pixels lower, and the bottom is the
  // one asked for.
  SetWindowPos(List->Handle(), nullptr, 0, 0, 200, asked, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(WindowRect(), (TRect{100, top + asked - (Grip() + 3 * h + 2), 300, top + asked}));
  EXPECT_EQ(List->RowCount(), 3);
}

TEST_F(LookupList, TheGripDraggedByTheMouseSizesByWholeRows) {
  const Integer h = RowHeight();
  // Above the combo the grip sits at the top; dragging it up adds rows and keeps the bottom.
  NewPopup(TRect{100, 200, 300, 200 + Grip() + 5 * h + 2}, 500);
  List->Panel()->SetCorner(coTopRight);
  // SWP_FRAMECHANGED makes Windows calculate the non-client area again without moving or sizing,
  // so that the panel is laid out for its new corner before GripRect is read.
  SetWindowPos(List->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  const TRect before = WindowRect();
  const TRect grip = List->Panel()->GripRect();
  ASSERT_FALSE(cxGeometry::IsRectEmpty(grip));
  // The panel's rectangles count from the window's upper left corner, so the window position is
  // added to get a screen point.
  const TPoint start{before.Left + (grip.Left + grip.Right) / 2, before.Top + (grip.Top + grip.Bottom) / 2};
  EXPECT_EQ(SendMessage(List->Handle(), WM_NCHITTEST, 0, PointToLParam(start)), HTTOPRIGHT);
  // The window manager's sizing loop waits for the drag: it comes when the loop is idle.
  Integer step = 0;
  // Installed before the press because ProcessMessages stays inside the sizing loop until the
  // button is released. The first idle call drags up by 2 * h + 4, the second releases, and later
  // ones report nothing left to do. Five rows plus that distance give seven, the 4 odd pixels
  // being dropped.
  Drv->SetIdleHandler([&] {
    if (step == 0)
      Drv->MoveMouse(start.X + 10, start.Y - 2 * h - 4);
    else if (step == 1)
      Drv->ReleaseButton();
    else
      return false;
    ++step;
    return true;
  });
  Drv->MoveMouse(start.X, start.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  // The handler refers to local variables, so it is removed before they go out of scope.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(step, 2);
  const TRect after = WindowRect();
  EXPECT_EQ(after.Bottom, before.Bottom);
  EXPECT_EQ(after.Height(), Grip() + 7 * h + 2);
  EXPECT_EQ(List->RowCount(), 7);
}

TEST_F(LookupList, GripAndCloseButtonAnswerTheirHitCodes) {
  const Integer h = RowHeight();
  struct TCase {
    TzqCorner Corner;
    LRESULT Code;
  } cases[] = {
      {coTopLeft, HTTOPLEFT}, {coTopRight, HTTOPRIGHT}, {coBottomLeft, HTBOTTOMLEFT}, {coBottomRight, HTBOTTOMRIGHT}};
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 5 * h + 2}, 90);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Corner));
    List->Panel()->SetCorner(c.Corner);
    SetWindowPos(List->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    const TRect w = WindowRect();
    const TRect grip = List->Panel()->GripRect(), close = List->Panel()->CloseButtonRect();
    const bool top = c.Corner == coTopLeft || c.Corner == coTopRight;
    const bool right = c.Corner == coTopRight || c.Corner == coBottomRight;
    // The panel lies at the grip's side, the grip in its corner, the close button at the other end.
    EXPECT_EQ(top, grip.Top < w.Height() / 2);
    EXPECT_EQ(right, grip.Left > w.Width() / 2);
    EXPECT_EQ(right, close.Left < w.Width() / 2);
    // Sends the hit test for the centre of a window-relative rectangle; the real pointer does not
    // move.
    auto hit = [&](const TRect& R) {
      return SendMessage(List->Handle(), WM_NCHITTEST, 0,
                         PointToLParam(TPoint{w.Left + (R.Left + R.Right) / 2, w.Top + (R.Top + R.Bottom) / 2}));
    };
    EXPECT_EQ(hit(grip), c.Code);
    // HTBORDER is neither a client nor a sizing code, so Windows starts no resize from a press on
    // the button.
    EXPECT_EQ(hit(close), HTBORDER);
    // The hit test itself records whether the pointer is above the button, so this check depends
    // on the hit(close) just before it.
    EXPECT_TRUE(List->Panel()->MouseAboveCloseButton());
    // With a bottom of 0 the centre's y is half the given top: (height - 10) / 2 when the panel is
    // at the top, otherwise 5. Both points fall among the rows.
    EXPECT_EQ(hit(TRect{w.Width() / 2, top ? w.Height() - 10 : 10, w.Width() / 2 + 1, 0}), HTCLIENT);
    EXPECT_FALSE(List->Panel()->MouseAboveCloseButton());
  }
  // Without resizing there is neither grip nor close button.
  Owner->Resizing = false;
  // The frame is recalculated after the flag changed, so that the rectangles read next reflect it.
  SetWindowPos(List->Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(cxGeometry::IsRectEmpty(List->Panel()->GripRect()));
  EXPECT_TRUE(cxGeometry::IsRectEmpty(List->Panel()->CloseButtonRect()));
}

TEST_F(LookupList, APressAndReleaseOnTheCloseButtonClosesTheBars) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 5 * h + 2}, 90);
  const TRect w = WindowRect();
  const TRect close = List->Panel()->CloseButtonRect();
  const TPoint on{w.Left + (close.Left + close.Right) / 2, w.Top + (close.Top + close.Bottom) / 2};
  // Released elsewhere: nothing closes, the button lets go.
  Drv->MoveMouse(on.X, on.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_TRUE(List->Panel()->CloseButtonIsTracking());
  // The capture is what brings the release to the list even when the pointer has left the button.
  EXPECT_EQ(GetCapture(), List->Handle());
  Drv->MoveMouse(w.Left + 20, w.Top + 10);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(List->Panel()->CloseButtonIsTracking());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Owner->Closed, 0);
  EXPECT_EQ(Owner->Chosen, 0);
  // Released on it: the bars close.
  Drv->MoveMouse(on.X, on.Y);
  Drv->PressButton();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(Owner->Closed, 1);
  // Chosen stays 0 in both halves: a press that began on the close button does not pick a row,
  // wherever it ends.
  EXPECT_EQ(Owner->Chosen, 0);
}

TEST_F(LookupList, TheScrollBarFollowsASequencedDataSetAndHasFivePlacesOtherwise) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  SCROLLINFO si = ScrollInfo();
  EXPECT_EQ(si.nMin, 1);
  // Windows lets the thumb go no further than nMax - nPage + 1, so 26 with a page of 7 gives a
  // last position of 20, the number of the last record.
  EXPECT_EQ(si.nMax, 20 + 7 - 1);
  EXPECT_EQ(si.nPage, 7u);
  EXPECT_EQ(si.nPos, 1);
  Cities->MoveBy(9);
  EXPECT_EQ(ScrollInfo().nPos, 10);
  delete List;
  List = nullptr;

  // These locals are used by the second list, so that list is deleted at the end of the test,
  // before they are destroyed.
  qvLookupTest::TUnsequencedDataSet plain(nullptr);
  qvLookupTest::FillCities(&plain);
  TDataSource source(nullptr);
  source.SetDataSet(&plain);
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90, &source);
  si = ScrollInfo();
  EXPECT_EQ(si.nMin, 0);
  // Positions 0 to 4 with no page size: the thumb stands at 0 on the first record, at 4 on the
  // last and at 2 anywhere between.
  EXPECT_EQ(si.nMax, 4);
  EXPECT_EQ(si.nPage, 0u);
  EXPECT_EQ(si.nPos, 0);
  plain.MoveBy(5);
  EXPECT_EQ(ScrollInfo().nPos, 2);
  plain.Last();
  EXPECT_EQ(ScrollInfo().nPos, 4);
  // The thumb's five places: first, a page up, nothing, a page down, last.
  struct TCase {
    Integer Pos, StartRecNo, RecNo;
  } cases[] = {{0, 10, 1}, {4, 10, 20}, {2, 10, 10}, {3, 1, 13}, {1, 20, 8}};
  // A page is six records, one less than the seven rows. From record 1 the window shows 1..7, so a
  // page down reaches 7 + 6 = 13; from 20 it shows 14..20, so a page up reaches 14 - 6 = 8.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pos);
    plain.SetRecNo(c.StartRecNo);
    SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(c.Pos)), 0);
    EXPECT_EQ(plain.RecNo(), c.RecNo);
  }
  delete List;
  List = nullptr;
}

TEST_F(LookupList, ScrollCodesMoveByLinesPagesAndToTheEnds) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  // The window shows records 1..7 with the current one at AStart; a line
  // scrolls the window by one, a page by its height less one.
  struct TCase {
    WORD Code;
    Integer Pos, Start, RecNo;
  } cases[] = {{SB_LINEDOWN, 0, 3, 8},
               {SB_LINEUP, 0, 12, 5},
               {SB_PAGEDOWN, 0, 1, 13},
               {SB_PAGEUP, 0, 20, 8},
               {SB_TOP, 0, 12, 1},
               {SB_BOTTOM, 0, 3, 20},
               {SB_THUMBPOSITION, 1, 9, 1},
               {SB_THUMBPOSITION, 12, 3, 12},
               {SB_THUMBPOSITION, 20, 3, 20},
               {SB_THUMBPOSITION, 25, 3, 20}};
  // Scrolling counts from the window's edge and not from the current record. Going to record 12
  // brings it in as the bottom row of 6..12, so a line up lands on 5. Thumb positions are record
  // numbers here, and 25 is held to the last record, 20.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Code << " " << c.Pos);
    Cities->SetRecNo(c.Start);
    SendMessage(List->Handle(), WM_VSCROLL, MAKEWPARAM(c.Code, WORD(c.Pos)), 0);
    EXPECT_EQ(Cities->RecNo(), c.RecNo);
  }
}

TEST_F(LookupList, KeysMoveTheRecordAndPutItIntoTheEdit) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  struct TCase {
    WORD Key;
    Integer Start, RecNo;
  } cases[] = {{VK_DOWN, 1, 2}, {VK_RIGHT, 4, 5},  {VK_UP, 4, 3},   {VK_LEFT, 1, 1},
               {VK_NEXT, 1, 7}, {VK_PRIOR, 10, 4}, {VK_END, 2, 20}, {VK_HOME, 15, 1}};
  // Unlike the scroll codes, keys count from the current record: Page Down goes from 1 to 1 + 6 =
  // 7. Left on the first record moves nothing, yet its text is still reported once.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Cities->SetRecNo(c.Start);
    Owner->Selected.clear();
    SendMessage(List->Handle(), WM_KEYDOWN, c.Key, 0);
    EXPECT_EQ(Cities->RecNo(), c.RecNo);
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(Owner->Selected.size(), 1u);
    EXPECT_EQ(Owner->Selected[0], String(qvLookupTest::CityNames()[size_t(c.RecNo - 1)]));
  }
  Owner->Selected.clear();
  SendMessage(List->Handle(), WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(Owner->Selected.empty());
}

TEST_F(LookupList, AReleaseOnARowChoosesItsRecordAndBelowTheRecordsNothing) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  // The middle of the fourth row, which shows the fourth record while the window starts at the
  // first.
  TPoint p = ClientToScreenPoint(20, 3 * h + h / 2);
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(CurrentName(), u"Bern");
  EXPECT_EQ(Owner->Chosen, 1);
  EXPECT_FALSE(List->Tracking());
  EXPECT_EQ(GetCapture(), nullptr);
  // Three records in a seven-row list: a release under them chooses nothing.
  Cities->SetFiltered(false);
  Cities->SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = D->FieldByName(u"Id")->AsInteger() <= 3; });
  Cities->SetFiltered(true);
  Application->ProcessMessages();
  // The sixth row, well under the three records the filter leaves; the choice count must remain at
  // 1 from the click before.
  p = ClientToScreenPoint(20, 5 * h + h / 2);
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Owner->Chosen, 1);
  EXPECT_EQ(CurrentName(), u"Berlin");
}

TEST_F(LookupList, DraggingBelowTheListScrollsFasterTheFurtherThePointerIs) {
  // Puts time under the test's control, so timers advance only with the Advance calls, whose unit
  // is the microsecond.
  qvClock::Drive(true);
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  TPoint p = ClientToScreenPoint(20, h / 2);
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_TRUE(List->Tracking());
  EXPECT_EQ(Cities->RecNo(), 1);
  // Ten pixels below the last row: one record at once, then one every 200 - 15 * 10 ms.
  p = ClientToScreenPoint(20, List->ClientHeight() + 9);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(List->TimerActive());
  EXPECT_EQ(Cities->RecNo(), 8);
  // At 49 ms the record has not moved yet, and the fiftieth millisecond brings the next one: 8
  // before the first tick, 9 after it, 11 after the third.
  for (Integer tick = 1; tick <= 3; ++tick) {
    qvClock::Advance(49 * 1000);
    Application->ProcessMessages();
    EXPECT_EQ(Cities->RecNo(), 7 + tick);
    qvClock::Advance(1 * 1000);
    Application->ProcessMessages();
    EXPECT_EQ(Cities->RecNo(), 8 + tick);
  }
  // Back inside: the timer stops.
  p = ClientToScreenPoint(20, h / 2);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(List->TimerActive());
  const Integer at = Cities->RecNo();
  // Ten times the former interval, so a timer left running would show up as a moved record.
  qvClock::Advance(500 * 1000);
  Application->ProcessMessages();
  EXPECT_EQ(Cities->RecNo(), at);
  // Far above: at least 0 ms, one record per tick.
  p = ClientToScreenPoint(20, -40);
  // By the formula above, 15 times some 40 pixels is far more than 200, so the interval would be
  // negative and is held at 0.
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(Cities->RecNo(), at - 1);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(List->Tracking());
  EXPECT_FALSE(List->TimerActive());
}

TEST_F(LookupList, PaintsRowsColumnsAndTheHighlightedRecord) {
  const Integer h = RowHeight();
  NewPopup(TRect{100, 100, 300, 100 + Grip() + 7 * h + 2}, 90);
  List->SetColor(clWindow);
  Cities->FieldByName(u"Id")->SetDisplayWidth(3);
  Cities->SetRecNo(3);
  Application->ProcessMessages();
  // On a memory canvas, as the window paints its client area.
  TBitmap bitmap;
  bitmap.SetSize(List->ClientWidth(), List->ClientHeight());
  // Paints into the bitmap's device context instead of the screen, so other windows cannot affect
  // the pixels.
  SendMessage(List->Handle(), WM_PRINTCLIENT, WPARAM(bitmap.Canvas()->Handle()), PRF_CLIENT);
  ASSERT_TRUE(Drv->SaveToPng(List->Handle(), OutputFile("lookup-list.png")));
  TCanvas* c = bitmap.Canvas();
  // The canvas measures with the list's font, otherwise the width of "0" and the column positions
  // derived from it would not match.
  c->SetFont(List->Font());
  const Integer w0 = c->TextWidth(u"0");
  // Display width 3 gives three digits plus 4 pixels of margin; with a digit 6 pixels wide the
  // grid line is at x = 22.
  const Integer line = 3 * w0 + 4;
  const Integer width = List->ClientWidth();
  // The highlighted row (the current record, third) in the highlight colour, framed by the focus rectangle.
  EXPECT_EQ(c->Pixels(line + 20, 2 * h + h / 2) & 0xFFFFFF, Rgb(clHighlight));
  // The row's corner belongs to the focus rectangle, so it must differ from the plain highlight.
  EXPECT_NE(c->Pixels(0, 2 * h), Rgb(clHighlight));
  // Other rows on the window colour, a grid line between the columns.
  EXPECT_EQ(c->Pixels(width - 2, h / 2), Rgb(clWindow));
  EXPECT_EQ(c->Pixels(line, h / 2), Rgb(clBtnFace));
  // The line is checked in a second row to show that it runs down the list.
  EXPECT_EQ(c->Pixels(line, 5 * h + 1), Rgb(clBtnFace));
  // The Id is right-aligned: ink just left of the column's last three pixels, none at its left.
  auto inkIn = [&](Integer X0, Integer X1, Integer Row) {
    // Both ranges exclude their end, and a pixel counts as ink only when it has exactly the window
    // text colour.
    for (Integer y = Row * h; y < (Row + 1) * h; ++y)
      for (Integer x = X0; x < X1; ++x)
        if (c->Pixels(x, y) == Rgb(clWindowText)) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(line - 3 - w0, line - 3, 0));
  EXPECT_FALSE(inkIn(0, 2, 0));
  EXPECT_FALSE(inkIn(line - 3, line, 0));
  // The name starts two pixels into its column.
  EXPECT_TRUE(inkIn(line + 1 + 2, line + 1 + 2 + w0, 0));
  // The grid line is one pixel wide, so the name's column starts at line + 1 and its first two
  // pixels stay empty.
  EXPECT_FALSE(inkIn(line + 1, line + 1 + 2, 0));
}

}  // namespace
