/*
 * Drives a list box on a form with simulated mouse and keyboard input, then checks selection,
 * click counts, scrolling, sorting, locked updates and row painting. The base fixture supplies the
 * form and the input driver; on top of it sit helpers that build a list of known height, find a
 * row and click in it, with the OnClick calls counted in one shared counter. The helpers pump
 * messages after the input they send, so a result is settled before it is read. The paint tests
 * reuse all this with a subclass that notes the state of each drawn row, once per look-and-feel
 * kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxListBox.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

class cxListBoxTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxListBox::RegisterUnit, 320, 260); }
  // A list box with ARows rows and room for AVisible of them (plus half a row).
  TzqCustomListBox* NewList(Integer ARows, Integer AVisible) {
    // The form is the owner, so it frees the list. The click handler is attached before the rows
    // and the first layout, so Clicks may already be above 0 on return; a test that counts has to
    // set it to 0 first.
    auto* lb = new TzqCustomListBox(Form);
    lb->SetOnClick(TNotifyEvent([this](TObject*) { ++Clicks; }));
    for (Integer i = 0; i < ARows; ++i) lb->Add(u"Row " + IntToStr(i));
    lb->SetParent(Form);
    const Integer border = lb->LookAndFeel()->Painter()->BorderSize();
    // The spare half row keeps the count of whole rows at AVisible: with AVisible 5 there is room
    // for 5.5 rows, and VisibleItemCount gives 5.
    lb->SetBounds(10, 10, 180, 2 * border + AVisible * lb->ItemHeight() + lb->ItemHeight() / 2);
    Application->ProcessMessages();
    return lb;
  }
  void MoveTo(TControl* C, Integer X, Integer Y) {
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void ClickAt(TControl* C, Integer X, Integer Y, TMouseButton AButton = mbLeft) {
    // Spaces successive clicks apart on the driven clock, so that two of them are not paired into
    // a double click.
    qvClock::Advance(1'000'000);
    MoveTo(C, X, Y);
    Drv->PressButton(AButton);
    Application->ProcessMessages();
    Drv->ReleaseButton(AButton);
    Application->ProcessMessages();
  }
  // Only Y is the middle of the row; X is 40 pixels in from its left edge. AIndex must be a row in
  // view, as rows above the top one have an empty rectangle.
  TPoint RowCentre(TzqCustomListBox* lb, Integer AIndex) {
    const TRect r = lb->ItemRect(AIndex);
    return {r.Left + 40, (r.Top + r.Bottom) / 2};
  }
  void Focus(TzqCustomListBox* lb) {
    lb->SetFocus();
    Application->ProcessMessages();
  }
  Integer Clicks = 0;
};

TEST_F(cxListBoxTest, ClassIsRegisteredByNameWhileTheUnitRuns) {
  EXPECT_EQ(TzqCustomListBox::StaticClass(), GetClass(u"TzqCustomListBox"));
  FinalizeUnits();
  EXPECT_EQ(nullptr, GetClass(u"TzqCustomListBox"));
  // Starts the units again, so that teardown finds them as SetUp left them.
  InitializeUnits();
}

// A new list reports index 0 before it has any rows. The first layout finds 0 out of range in an
// empty list, drops it to -1 and reports the change as a click.
TEST_F(cxListBoxTest, NewListFallsToNoSelectionAtFirstLayoutWithOneClick) {
  auto* lb = new TzqCustomListBox(Form);
  EXPECT_EQ(0, lb->ItemIndex());
  lb->SetOnClick(TNotifyEvent([this](TObject*) { ++Clicks; }));
  lb->SetParent(Form);
  lb->SetBounds(10, 10, 100, 100);
  Application->ProcessMessages();
  EXPECT_EQ(-1, lb->ItemIndex());
  EXPECT_EQ(1, Clicks);
  EXPECT_EQ(0, lb->TopIndex());
}

TEST_F(cxListBoxTest, KeysMoveTheSelectionByTheirRules) {
  TzqCustomListBox* lb = NewList(10, 5);
  ASSERT_EQ(5, lb->VisibleItemCount());
  Focus(lb);
  // With five visible rows a page is five rows: 2 - 5 = -3 and 3 + 5 = 8. The top moves just far
  // enough to show the selection, so index 8 gives 8 - 5 + 1 = 4. Single steps stop at 0 and 9.
  struct TCase {
    Integer Start;
    uint8_t Modifier;
    uint8_t Key;
    Integer Index, Top;
  };
  // Page Up leaves a negative index as it is: nothing selected, scrolled to the top.
  const TCase cases[] = {
      {2, 0, VK_PRIOR, -3, 0}, {-3, 0, VK_DOWN, -2, 0},         {0, VK_CONTROL, VK_NEXT, 9, 5},
      {9, 0, VK_UP, 8, 5},     {5, VK_CONTROL, VK_PRIOR, 0, 0}, {0, 0, VK_UP, 0, 0},
      {3, 0, VK_NEXT, 8, 4},   {8, 0, VK_DOWN, 9, 5},           {9, 0, VK_DOWN, 9, 5},
  };
  // One list runs through all the cases, so the top row left by one case is where the next begins.
  // Up from 9 keeps top 5, because row 8 is already among rows 5 to 9.
  for (const TCase& c : cases) {
    lb->SetItemIndex(c.Start);
    if (c.Modifier)
      KeyWith(c.Modifier, c.Key);
    else
      Key(c.Key);
    EXPECT_EQ(c.Index, lb->ItemIndex()) << "from " << c.Start << " key " << int(c.Key);
    EXPECT_EQ(c.Top, lb->TopIndex()) << "from " << c.Start << " key " << int(c.Key);
  }
}

TEST_F(cxListBoxTest, MouseSelectsAndClicksByButton) {
  TzqCustomListBox* lb = NewList(3, 5);
  Focus(lb);
  lb->SetItemIndex(0);
  // Cleared after SetItemIndex, since a change of selection counts as a click too.
  Clicks = 0;
  const TPoint row1 = RowCentre(lb, 1);
  ClickAt(lb, row1.X, row1.Y);
  EXPECT_EQ(1, lb->ItemIndex());
  EXPECT_EQ(2, Clicks) << "once for the new row, once for the mouse-down";
  Clicks = 0;
  const TPoint row2 = RowCentre(lb, 2);
  ClickAt(lb, row2.X, row2.Y, mbRight);
  EXPECT_EQ(1, lb->ItemIndex());
  EXPECT_EQ(1, Clicks);
  Clicks = 0;
  // Three rows in a list with room for five leave empty space below the last one. The two clicks
  // are the change from 1 to -1 and the mouse-down.
  ClickAt(lb, row1.X, lb->ItemRect(2).Bottom + 5);
  EXPECT_EQ(-1, lb->ItemIndex()) << "a click below the rows deselects";
  EXPECT_EQ(2, Clicks);
  // With false as second argument a point below the rows gives the row count, 3, while a point
  // outside the control gives -1.
  EXPECT_EQ(3, lb->ItemAtPos({row1.X, lb->ItemRect(2).Bottom + 5}, false));
  EXPECT_EQ(-1, lb->ItemAtPos({-1, 5}, false));
}

TEST_F(cxListBoxTest, TopIndexStaysInRange) {
  TzqCustomListBox* few = NewList(3, 5);
  // The largest top index is the row count less the visible rows, but not below 0. Three rows in
  // room for five allow only 0; ten rows allow 5, so 7 is cut to 5 further down.
  for (Integer v : {-4, 1, 2, 7}) {
    few->SetTopIndex(v);
    EXPECT_EQ(0, few->TopIndex()) << v;
  }
  TzqCustomListBox* many = NewList(10, 5);
  many->SetTopIndex(7);
  EXPECT_EQ(5, many->TopIndex());
  many->SetTopIndex(3);
  EXPECT_EQ(3, many->TopIndex());
  EXPECT_EQ(0, many->ItemRect(3).Top) << "the top row starts at the control's top edge";
  EXPECT_EQ(many->ItemRect(2).Top, many->ItemRect(2).Bottom) << "rows above the top are empty";
  many->SetItemHeight(-3);
  EXPECT_EQ(many->LookAndFeel()->Painter()->HeaderHeight(0) >= 0, true);
}

TEST_F(cxListBoxTest, SortedSortsOnEveryDifferingWriteAndKeepsTheFlag) {
  TzqCustomListBox* lb = NewList(0, 5);
  for (const char16_t* s : {u"pear", u"apple"}) lb->Add(s);
  lb->SetSorted(true);
  EXPECT_EQ(String(u"apple"), lb->Items()->Strings(0));
  EXPECT_FALSE(lb->Sorted());
  lb->Add(u"cherry");
  lb->Add(u"banana");
  EXPECT_EQ(String(u"banana"), lb->Items()->Strings(3)) << "additions are not kept in order";
  // The flag still reads false after the first sort, so writing true differs again and sorts
  // again. Before this line the rows are apple, pear, cherry, banana.
  lb->SetSorted(true);
  std::vector<String> got;
  for (Integer i = 0; i < lb->Count(); ++i) got.push_back(lb->Items()->Strings(i));
  EXPECT_EQ((std::vector<String>{u"apple", u"banana", u"cherry", u"pear"}), got);
}

TEST_F(cxListBoxTest, UpdatesAndRemoveReLayOut) {
  TzqCustomListBox* lb = NewList(10, 5);
  lb->SetItemIndex(9);
  TObject marker;
  // While locked, index 9 outlives the ten rows it belonged to. EndUpdate runs the layout that was
  // held back, and the index falls to 0, the only row left.
  lb->BeginUpdate();
  lb->Items()->Clear();
  lb->AddItem(u"only", &marker);
  EXPECT_EQ(9, lb->ItemIndex()) << "no layout while locked";
  EXPECT_EQ(0, lb->Remove(&marker)) << "found; locked, so no layout";
  EXPECT_EQ(9, lb->ItemIndex());
  lb->EndUpdate();
  EXPECT_EQ(0, lb->ItemIndex());
  EXPECT_EQ(-1, lb->Remove(nullptr));
  EXPECT_EQ(1, lb->Count()) << "Remove deletes nothing";
}

TEST_F(cxListBoxTest, HotRowOnlyWithFocus) {
  TzqCustomListBox* lb = NewList(6, 5);
  Leave();
  const TPoint row2 = RowCentre(lb, 2);
  MoveTo(lb, row2.X, row2.Y);
  EXPECT_FALSE(lb->Focused());
  EXPECT_EQ(-1, lb->HotIndex());
  Focus(lb);
  // One pixel further on, so that the list gets a fresh mouse move now that it has the focus.
  MoveTo(lb, row2.X + 1, row2.Y);
  EXPECT_EQ(2, lb->HotIndex());
  Leave();
  MoveTo(lb, row2.X, row2.Y);
  EXPECT_EQ(-1, lb->HotIndex());
}

TEST_F(cxListBoxTest, ScrollBarArrowScrollsTheRows) {
  TzqCustomListBox* lb = NewList(10, 5);
  ASSERT_TRUE(lb->IsVScrollBarVisible());
  EXPECT_FALSE(lb->IsHScrollBarVisible());
  TControl* bar = lb->VScrollBar();
  // Three pixels above the bar's lower end is inside its down arrow; one click scrolls by one row.
  ClickAt(bar, bar->Width() / 2, bar->Height() - 3);
  EXPECT_EQ(1, lb->TopIndex());
  EXPECT_EQ(0, lb->ItemRect(1).Top);
}

// Remembers the state each row was last drawn in.
class TStateRecordingListBox : public TzqCustomListBox {
 public:
  using TzqCustomListBox::TzqCustomListBox;
  // Draws as the base class does and then notes the state. Indexes outside 0 to 15 are drawn but
  // not noted, as States has 16 entries.
  void DrawItem(const TRect& ARect, Integer AIndex, const String& AText, TObject* AObject,
                TcxButtonState AState) override {
    TzqCustomListBox::DrawItem(ARect, AIndex, AText, AObject, AState);
    if (AIndex >= 0 && AIndex < 16) States[AIndex] = AState;
  }
  // Each entry holds the last drawing only, so a row must be repainted before its entry says
  // anything about the present state.
  TcxButtonState States[16]{};
};

// The selected row is drawn pressed even when the mouse is over it.
class cxListBoxPaintTest : public cxListBoxTest, public testing::WithParamInterface<TcxLookAndFeelKind> {
 protected:
  // Repaints first, so the pixels and the recorded states are both current, then samples each line
  // of the row at every third column. Two results can be compared only for the same row at the
  // same size.
  std::vector<COLORREF> Strip(TzqCustomListBox* lb, Integer AIndex) {
    lb->Repaint();
    Application->ProcessMessages();
    const TRect r = lb->ItemRect(AIndex);
    std::vector<COLORREF> result;
    HDC dc = GetDC(lb->Handle());
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; x += 3) result.push_back(GetPixel(dc, x, y));
    ReleaseDC(lb->Handle(), dc);
    return result;
  }
};

TEST_P(cxListBoxPaintTest, SelectedRowIsPressedEvenWhenHot) {
  auto* lb = new TStateRecordingListBox(Form);
  for (Integer i = 0; i < 10; ++i) lb->Add(u"Row " + IntToStr(i));
  lb->SetParent(Form);
  // Set before the border is read, because the border width comes from the painter of the chosen
  // kind.
  lb->LookAndFeel()->SetKind(GetParam());
  lb->LookAndFeel()->SetNativeStyle(false);
  const Integer border = lb->LookAndFeel()->Painter()->BorderSize();
  lb->SetBounds(10, 10, 180, 2 * border + 5 * lb->ItemHeight() + lb->ItemHeight() / 2);
  Application->ProcessMessages();
  Focus(lb);
  lb->SetItemIndex(1);
  const TPoint row1 = RowCentre(lb, 1), row3 = RowCentre(lb, 3);
  MoveTo(lb, row1.X, row1.Y);
  ASSERT_EQ(1, lb->HotIndex());
  const std::vector<COLORREF> selectedHot = Strip(lb, 1);
  EXPECT_EQ(cxbsPressed, lb->States[1]);
  EXPECT_EQ(cxbsNormal, lb->States[3]);
  MoveTo(lb, row3.X, row3.Y);
  ASSERT_EQ(3, lb->HotIndex());
  EXPECT_EQ(selectedHot, Strip(lb, 1));
  EXPECT_EQ(cxbsPressed, lb->States[1]);
  EXPECT_EQ(cxbsHot, lb->States[3]);
  EXPECT_EQ(cxbsNormal, lb->States[2]);
  // Every row is a whole header section: its bottom border is a line across it.
  HDC dc = GetDC(lb->Handle());
  const TRect r2 = lb->ItemRect(2);
  const COLORREF line = GetPixel(dc, r2.Left + 60, r2.Bottom - 1);
  EXPECT_NE(ColorToRGB(clWindow), line);
  EXPECT_EQ(line, GetPixel(dc, r2.Left + 120, r2.Bottom - 1));
  ReleaseDC(lb->Handle(), dc);
  // The mouse still rests on row 3 while row 2 becomes the selected one, so the picture shows a
  // hot and a pressed row side by side.
  if (GetParam() == lfStandard) {
    lb->SetItemIndex(2);
    lb->Repaint();
    Application->ProcessMessages();
    Drv->SaveToPng(Form->Handle(), "listbox-rows.png");
  }
}

INSTANTIATE_TEST_SUITE_P(Painters, cxListBoxPaintTest, testing::Values(lfStandard, lfUltraFlat));

}  // namespace
