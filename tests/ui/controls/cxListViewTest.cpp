/*
 * Exercises a list view container through a headless input driver and reads the results from its
 * properties, from messages to its windows and from painted pixels. The container wraps an inner
 * list window, which in report view has a header window, so many checks set a property on the
 * outside and read its effect further in. The fixture starts the control units, puts the clock
 * under test control and shows one form; teardown undoes this in reverse order. Free helpers build
 * a list of titles and read back row order, pixels and column order. The last test loads a form
 * class of its own from text, to check dock handlers that are bound by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Classes.h"
#include "core/Clock.h"
#include "core/Filer.h"
#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

// Reaches the scroll step the container's bars call.
class TTestListView : public TcxListView {
 public:
  using TcxListView::TcxListView;
  // APos goes in as the position the bar asks for and comes back as the position the list took. A
  // line down with 0 going in can come back as 3 when the list stood at 2.
  void ScrollBy(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) { Scroll(AKind, ACode, APos); }
};

class cxListViewTest : public testing::Test {
 public:
  void SetUp() override {
    // The units have to run before the first control is built, and the clock is driven from before
    // the form exists, so no window here is created on real time.
    Drv = qvTest::StartControlUnits([] {
      cxContainer::RegisterUnit();
      cxButtons::RegisterUnit();
    });
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 480, 320);
    Form->SetColor(clBtnFace);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The version is global state with the major number in the high word and the minor in the low
    // word. It is put back to 5.82 after each test, or a test that lowers it would change how
    // later tests get their section rectangles.
    cxListView::SetCommonControlsVersion((5u << 16) | 82u);
    // The form takes the lists it still owns with it, and this must happen while the units are
    // running. A test may delete its own list earlier, because a destroyed component leaves its
    // owner.
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }

  // A report list on the form with the given column widths.
  TTestListView* NewReportList(std::vector<Integer> AWidths, Integer AWidth = 399, Integer AHeight = 200) {
    auto* lv = new TTestListView(Form);
    lv->SetParent(Form);
    lv->SetBounds(10, 10, AWidth, AHeight);
    // Report view is chosen before the columns are added, and the messages are pumped at the end,
    // so callers find a header window with all its sections.
    lv->SetViewStyle(vsReport);
    for (size_t i = 0; i < AWidths.size(); ++i) {
      TListColumn* c = lv->Columns()->Add();
      c->SetCaption(u"Column " + IntToStr(Integer(i)));
      c->SetWidth(AWidths[i]);
    }
    Application->ProcessMessages();
    return lv;
  }
  // APosition counts the sections from the left as shown, which differs from the column index once
  // columns have been dragged. The position just after the last column gives the trailing section
  // that fills the rest of the header. The header writes into info during the call, so a local
  // variable is enough.
  THeaderItemInfo Section(TcxListView* ALv, Integer APosition) {
    THeaderItemInfo info;
    SendMessageW(ALv->InnerListView()->HeaderHandle(), cxListView::DXM_GETHEADERITEMINFO, WPARAM(APosition),
                 reinterpret_cast<LPARAM>(&info));
    return info;
  }
  void MoveTo(HWND AWnd, Integer X, Integer Y) {
    POINT p{X, Y};
    // Callers pass coordinates of the given window, while the driver wants screen coordinates.
    ClientToScreen(AWnd, &p);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  void ClickAt(HWND AWnd, Integer X, Integer Y) {
    // Keeps this click far enough in time from the one before that the two do not make a double
    // click.
    qvClock::Advance(1'000'000);
    MoveTo(AWnd, X, Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void AddRows(TcxListView* ALv, Integer ACount) {
    // Numbering starts at 0 on each call, so the captions match the row indexes only when the list
    // was empty.
    for (Integer i = 0; i < ACount; ++i) ALv->Items()->Add()->SetCaption(u"Row " + IntToStr(i));
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

// ---- header sections ----

TEST_F(cxListViewTest, OneColumnInA399PixelListGivesTheColumnAndATrailingSection) {
  TcxListView* lv = NewReportList({377});
  HWND header = lv->InnerListView()->HeaderHandle();
  ASSERT_NE(nullptr, header) << "the header is taken over when the list creates it";
  EXPECT_TRUE(GetWindowLong(header, GWL_STYLE) & HDS_HOTTRACK);
  const THeaderItemInfo first = Section(lv, 0);
  EXPECT_EQ(u"Column 0", first.Text);
  EXPECT_EQ(0, first.Rect.Left);
  EXPECT_EQ(377, first.Rect.Right);
  // Position 1 lies past the only column. It has no image and no text, and runs from 377 to the
  // right edge of the header.
  const THeaderItemInfo trailing = Section(lv, 1);
  EXPECT_EQ(-1, trailing.ImageIndex);
  EXPECT_EQ(u"", trailing.Text);
  RECT client{};
  GetClientRect(header, &client);
  EXPECT_EQ(377, trailing.Rect.Left);
  EXPECT_EQ(client.Right, trailing.Rect.Right);
}

TEST_F(cxListViewTest, OldCommonControlsSumTheWidthsForTheSectionRects) {
  TcxListView* lv = NewReportList({72, 63, 61});
  const THeaderItemInfo modern = Section(lv, 2);
  cxListView::SetCommonControlsVersion((4u << 16) | 71u);
  EXPECT_EQ(modern.Rect, Section(lv, 2).Rect);
  // At 4.0 the rectangle is summed from the column widths: 72 + 63 = 135 on the left and 135 + 61
  // = 196 on the right. At 4.71 it still equals the rectangle got under the default version.
  cxListView::SetCommonControlsVersion((4u << 16) | 0u);
  const THeaderItemInfo old = Section(lv, 2);
  RECT client{};
  GetClientRect(lv->InnerListView()->HeaderHandle(), &client);
  EXPECT_EQ(Rect(135, 0, 196, client.Bottom), old.Rect);
  EXPECT_EQ(196, Section(lv, 3).Rect.Left) << "the trailing section starts after the last column";
}

TEST_F(cxListViewTest, HeaderImagePlacement) {
  // The image needs its 16 pixels plus a gap of 2. Left: the image is at 10 and the text starts at
  // 10 + 18 = 28. Right: 110 - 30 - 18 = 62, with the text area unchanged. Centred: image and text
  // take 48 of 100 pixels, so the image is at 10 + 26 = 36; the text area becomes 28 to 110, and
  // text centred there starts at 54, just after the image. A text of 95 would need 113, so it
  // falls back to left.
  struct TCase {
    const char* Name;
    TAlignment Alignment;
    Integer TextWidth;
    Integer ImageLeft, TextLeft;
    TAlignment Result;
  } cases[] = {
      // text area 10..110, image 16 wide
      {"left", taLeftJustify, 30, 10, 28, taLeftJustify},
      {"right", taRightJustify, 30, 62, 10, taRightJustify},
      {"right, too wide falls back to left", taRightJustify, 95, 10, 28, taLeftJustify},
      {"centred", taCenter, 30, 36, 28, taCenter},
      {"centred, too wide falls back to left", taCenter, 95, 10, 28, taLeftJustify},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The area and the alignment go in and come out changed, so each case needs fresh copies. The
    // -1 in imageLeft would show up if no position were set.
    TRect area = Rect(10, 0, 110, 20);
    TAlignment alignment = c.Alignment;
    Integer imageLeft = -1;
    cxListView::CalcHeaderImageBounds(area, c.TextWidth, 16, alignment, imageLeft);
    EXPECT_EQ(c.ImageLeft, imageLeft);
    EXPECT_EQ(c.TextLeft, area.Left);
    EXPECT_EQ(110, area.Right);
    EXPECT_EQ(c.Result, alignment);
  }
}

TEST_F(cxListViewTest, PressedAndHotSections) {
  TcxListView* lv = NewReportList({100, 100});
  HWND header = lv->InnerListView()->HeaderHandle();
  ASSERT_NE(nullptr, header);
  // With two columns of 100 pixels, x = 150 is the middle of section 1.
  MoveTo(header, 150, 5);
  EXPECT_EQ(cxbsNormal, Section(lv, 0).State);
  EXPECT_EQ(cxbsHot, Section(lv, 1).State);
  EXPECT_EQ(cxbsNormal, Section(lv, 2).State) << "the trailing section is never hot";

  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(1, lv->InnerListView()->PressedHeaderItemIndex());
  EXPECT_EQ(cxbsPressed, Section(lv, 1).State);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(-1, lv->InnerListView()->PressedHeaderItemIndex()) << "the press ends with the capture";
  EXPECT_EQ(cxbsHot, Section(lv, 1).State);

  // Any column with an image turns hot tracking off for every section.
  lv->Columns()->Items(0)->SetImageIndex(0);
  EXPECT_FALSE(lv->InnerListView()->HeaderHotTrackAllowed());
  EXPECT_EQ(cxbsNormal, Section(lv, 1).State);
  // Without an image on any column hot tracking is allowed again; the part below must see its
  // effect from the column click setting alone.
  lv->Columns()->Items(0)->SetImageIndex(-1);

  lv->SetColumnClick(false);
  Application->ProcessMessages();
  // The handle is read again, because changing the column click setting may have replaced the
  // header window.
  header = lv->InnerListView()->HeaderHandle();
  MoveTo(header, 150, 5);
  Drv->PressButton();
  Application->ProcessMessages();
  // A header that takes no clicks shows neither a pressed nor a hot section, even with the button
  // down over it.
  EXPECT_EQ(-1, lv->InnerListView()->PressedHeaderItemIndex());
  EXPECT_EQ(cxbsNormal, Section(lv, 1).State);
  Drv->ReleaseButton();
  Application->ProcessMessages();

  lv->SetEnabled(false);
  // Runs up to 2 to take in the trailing section, which is drawn disabled along with the columns.
  for (Integer i = 0; i <= 2; ++i) EXPECT_EQ(cxbsDisabled, Section(lv, i).State) << i;
}

// Paints the header into a memory bitmap through WM_PRINTCLIENT.
std::unique_ptr<TBitmap> PrintHeader(HWND AHeader) {
  RECT r{};
  GetClientRect(AHeader, &r);
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  // The bitmap is 20 pixels wider than the header and filled with fuchsia first, so whatever the
  // header leaves unpainted stays fuchsia. The caller owns the bitmap.
  b->SetSize(r.Right + 20, r.Bottom);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect{0, 0, r.Right + 20, r.Bottom});
  SendMessageW(AHeader, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), PRF_CLIENT);
  return b;
}

TEST_F(cxListViewTest, HeaderIsPaintedByThePainterToItsRightEdge) {
  for (TcxLookAndFeelKind kind : {lfStandard, lfUltraFlat}) {
    SCOPED_TRACE(kind == lfStandard ? "standard" : "ultra-flat");
    TcxListView* lv = NewReportList({377});
    lv->Style()->LookAndFeel()->SetKind(kind);
    // Native style is turned off so that the painter of the chosen kind draws the header and not
    // the system theme.
    lv->Style()->LookAndFeel()->SetNativeStyle(false);
    Application->ProcessMessages();
    HWND header = lv->InnerListView()->HeaderHandle();
    std::unique_ptr<TBitmap> b = PrintHeader(header);
    RECT r{};
    GetClientRect(header, &r);
    const TColor face = ColorToRGB(lv->Style()->LookAndFeel()->Painter()->DefaultHeaderColor());
    // No pixel of the header is left unpainted, the trailing section included.
    for (Integer x : {2, 200, 376, 380, Integer(r.Right) - 2})
      EXPECT_NE(ColorToRGB(clFuchsia), b->Canvas()->Pixels(x, r.Bottom / 2)) << x;
    // The column ends at 377, so x = 390 is in the trailing section, which must show the plain
    // header colour.
    EXPECT_EQ(face, b->Canvas()->Pixels(390, r.Bottom / 2));
    // The caption is drawn in the header's text colour.
    Integer text = 0;
    const TColor textColor = ColorToRGB(lv->Style()->LookAndFeel()->Painter()->DefaultHeaderTextColor());
    // Each comparison adds 0 or 1, which makes this a count of pixels in exactly the text colour.
    // Blended edge pixels do not count, hence the low bound of 10.
    for (Integer y = 0; y < r.Bottom; ++y)
      for (Integer x = 0; x < 80; ++x) text += b->Canvas()->Pixels(x, y) == textColor;
    EXPECT_GT(text, 10);
    // Deleted here so that the list of the next kind does not share the same place on the form
    // with this one.
    delete lv;
  }
}

TEST_F(cxListViewTest, HeaderImagesAreDrawnBeforeTheText) {
  TcxListView* lv = NewReportList({150, 150});
  TImageList images(16, 16);
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(clLime);
  bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
  // The bitmap has no fuchsia pixel, so the mask leaves the whole 16 by 16 square opaque and the
  // lime can be measured in full.
  images.AddMasked(&bmp, clFuchsia);
  lv->SetSmallImages(&images);
  lv->Columns()->Items(0)->SetImageIndex(0);
  lv->Columns()->Items(1)->SetImageIndex(0);
  lv->Columns()->Items(1)->SetAlignment(taRightJustify);
  lv->Columns()->Items(1)->SetCaption(u"R");
  Application->ProcessMessages();
  HWND header = lv->InnerListView()->HeaderHandle();
  std::unique_ptr<TBitmap> b = PrintHeader(header);
  RECT r{};
  GetClientRect(header, &r);
  // Gives the first and the last lime column on the middle line of the header within AFrom to ATo,
  // ATo excluded, or -1 and -1 if there is none.
  auto limeSpan = [&](Integer AFrom, Integer ATo) {
    Integer first = -1, last = -1;
    for (Integer x = AFrom; x < ATo; ++x)
      if (b->Canvas()->Pixels(x, r.Bottom / 2) == TColor(ColorToRGB(clLime))) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair<Integer, Integer>{first, last};
  };
  // The painter tells where the content of a section lies inside its borders. The image starts 4
  // pixels further in and its last column is 15 after its first, as it is 16 wide.
  const TRect content0 =
      lv->Style()->LookAndFeel()->Painter()->HeaderControlSectionContentBounds(Rect(0, 0, 150, r.Bottom), cxbsNormal);
  // Left aligned: the image starts the text area.
  EXPECT_EQ(content0.Left + 4, limeSpan(0, 150).first);
  EXPECT_EQ(content0.Left + 4 + 15, limeSpan(0, 150).second);
  // Right aligned: the image sits just before the text at the right.
  const auto right = limeSpan(150, 300);
  // The second section spans 150 to 300, so an image starting beyond 250 is in its right third,
  // next to the short caption.
  EXPECT_GT(right.first, 150 + 100);
  EXPECT_EQ(16, right.second - right.first + 1);
  // The image list is a local and goes away before teardown deletes the form, so the list view
  // must let go of it here.
  lv->SetSmallImages(nullptr);
}

// ---- read-only and editing ----

TEST_F(cxListViewTest, ReadOnlyKeepsItemsAndCaptions) {
  TcxListView* lv = NewReportList({200});
  AddRows(lv, 3);
  // Read-only has to stop both ways in: DeleteSelected leaves all three rows, and F2 opens no
  // editor.
  lv->SetReadOnly(true);
  EXPECT_TRUE(lv->IsReadOnly());
  lv->SetItemIndex(1);
  lv->DeleteSelected();
  EXPECT_EQ(3, lv->Items()->Count());
  lv->InnerListView()->SetFocus();
  Drv->PressKey(VK_F2);
  Application->ProcessMessages();
  EXPECT_FALSE(lv->IsEditing());

  lv->SetReadOnly(false);
  Application->ProcessMessages();
  // Row 1 is still selected from before, so the same call that did nothing while read-only now
  // takes the count from 3 to 2.
  lv->DeleteSelected();
  EXPECT_EQ(2, lv->Items()->Count());
}

TEST_F(cxListViewTest, EscapeWhileEditingFiresCancelEditWithTheContainer) {
  TcxListView* lv = NewReportList({200});
  AddRows(lv, 2);
  std::vector<TObject*> senders;
  struct TSink {
    std::vector<TObject*>* Senders;
    void Cancel(TObject* Sender) { Senders->push_back(Sender); }
  } sink{&senders};
  lv->SetOnCancelEdit(TNotifyEvent(&sink, &TSink::Cancel));
  lv->SetItemIndex(0);
  // F2 edits the focused item, and being selected is not the same as being focused, so the focus
  // is set as well.
  lv->SetItemFocused(lv->Items()->Item(0));
  lv->InnerListView()->SetFocus();
  Drv->PressKey(VK_F2);
  Application->ProcessMessages();
  ASSERT_TRUE(lv->IsEditing());
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(lv->IsEditing());
  ASSERT_EQ(1u, senders.size());
  // The handler must get the outer list view as sender, although the key press and the editing
  // happen in its inner list.
  EXPECT_EQ(lv, senders[0]);
  EXPECT_EQ(u"Row 0", lv->Items()->Item(0)->Caption());
}

// ---- scrolling ----

TEST_F(cxListViewTest, ThumbDragScrollsTheInnerList) {
  // Columns of 300 pixels in a list of 200, and 40 rows in a height of 150, make both scroll bars
  // necessary.
  TTestListView* lv = NewReportList({150, 150}, 200, 150);
  AddRows(lv, 40);
  // Brings the bars in line with the 40 new rows before their visibility is checked.
  lv->SetScrollBarsParameters();
  TcxCustomInnerListView* inner = lv->InnerListView();
  HWND wnd = inner->Handle();
  ASSERT_TRUE(lv->VScrollBar()->Visible());
  ASSERT_TRUE(lv->HScrollBar()->Visible());

  RECT row{};
  // LVM_GETITEMRECT reads the wanted part of the item from Left and then overwrites the whole
  // rectangle with the answer.
  row.Left = LVIR_BOUNDS;
  SendMessageW(wnd, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  const Integer rowHeight = row.Bottom - row.Top;
  ASSERT_GT(rowHeight, 0);
  Integer pos = 5;
  // A thumb position counts in rows vertically. The next step goes from row 5 back to row 2, so
  // scrolling has to work from the difference in both directions.
  lv->ScrollBy(sbVertical, scTrack, pos);
  EXPECT_EQ(5, SendMessageW(wnd, LVM_GETTOPINDEX, 0, 0)) << "(5 - 0) rows of " << rowHeight;
  pos = 2;
  lv->ScrollBy(sbVertical, scTrack, pos);
  EXPECT_EQ(2, SendMessageW(wnd, LVM_GETTOPINDEX, 0, 0));
  // The list stands at row 2 now, although the bar claims 0. A line down starts from the list's
  // own position, so it ends at 3 and not at 1, and 3 is written back into pos.
  pos = 0;
  lv->ScrollBy(sbVertical, scLineDown, pos);
  EXPECT_EQ(3, SendMessageW(wnd, LVM_GETTOPINDEX, 0, 0));
  EXPECT_EQ(3, pos) << "the bar takes the list's own position";

  // Sideways the position counts in pixels, so 40 is 40 pixels and not a column.
  pos = 40;
  lv->ScrollBy(sbHorizontal, scTrack, pos);
  EXPECT_EQ(40, GetScrollPos(wnd, SB_HORZ));
}

// ---- keys and tips ----

TEST_F(cxListViewTest, DialogCodeWantsCharsAndTabUnlessCtrl) {
  TcxListView* lv = NewReportList({100});
  HWND wnd = lv->InnerListView()->Handle();
  lv->InnerListView()->SetFocus();
  Application->ProcessMessages();
  const LRESULT plain = SendMessageW(wnd, WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(plain & DLGC_WANTCHARS);
  EXPECT_TRUE(plain & DLGC_WANTARROWS);
  EXPECT_TRUE(plain & DLGC_WANTTAB);
  // Ctrl is held down and pumped through before the code is asked for, because the answer depends
  // on the state of that key. With Ctrl down the list gives up Tab, which leaves Ctrl+Tab to the
  // form.
  Drv->KeyDown(VK_CONTROL);
  Application->ProcessMessages();
  const LRESULT ctrl = SendMessageW(wnd, WM_GETDLGCODE, 0, 0);
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_TRUE(ctrl & DLGC_WANTCHARS);
  EXPECT_FALSE(ctrl & DLGC_WANTTAB);
}

TEST_F(cxListViewTest, InfoTipsWithAndWithoutHandler) {
  TcxListView* lv = NewReportList({200});
  AddRows(lv, 3);
  TcxCustomInnerListView* inner = lv->InnerListView();
  inner->SetHint(u"the list");
  const TRect item = lv->Items()->Item(1)->DisplayRect(drBounds);
  // Plays the part of the framework when it is about to show a hint: the request starts out with
  // the control's own hint, and the control may replace the text, position and width before the
  // call returns.
  auto ask = [&](Integer X, Integer Y) {
    THintInfo info;
    info.HintControl = inner;
    info.CursorPos = TPoint{X, Y};
    info.HintStr = inner->Hint();
    inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  };
  // Without a handler the framework's hint stands.
  EXPECT_EQ(u"the list", ask(item.Left + 5, item.Top + 2).HintStr);

  struct TSink {
    void Tip(TObject*, TListItem* Item, String& Tip) { Tip = u"tip of " + Item->Caption(); }
  } sink;
  lv->SetOnInfoTip(TLVInfoTipEvent(&sink, &TSink::Tip));
  // One row height above item 1 is row 0, so the tip has to follow the point asked for and not the
  // focus or the selection.
  const THintInfo other = ask(item.Left + 5, item.Top - item.Height() + 2);
  EXPECT_EQ(u"tip of Row 0", other.HintStr);
  const THintInfo info = ask(item.Left + 5, item.Top + 2);
  EXPECT_EQ(u"tip of Row 1", info.HintStr);
  const TPoint screen = inner->ClientToScreen(item.TopLeft());
  EXPECT_EQ(screen.X, info.CursorRect.Left);
  EXPECT_EQ(screen.Y, info.CursorRect.Top);
  // The tip starts one cursor width to the right of the item's left edge, and its width is limited
  // to that of the list. The cursor rectangle above begins at the item itself, in screen
  // coordinates.
  EXPECT_EQ(screen.X + GetSystemMetrics(SM_CXCURSOR), info.HintPos.X);
  EXPECT_EQ(inner->ClientWidth(), info.HintMaxWidth);
  // The tip's text also takes the place of the control's own hint for as long as the mouse is on
  // an item, so the original has to be kept elsewhere for the move below.
  EXPECT_EQ(u"tip of Row 1", inner->Hint());
  // A move over no item gives the control its own hint back.
  MoveTo(inner->Handle(), 100, 150);
  EXPECT_EQ(u"the list", inner->Hint());
}

// ---- the converter's DVD list ----

struct TDvdDialog {
  TcxListView* List = nullptr;
  TcxButton* Ok = nullptr;
  std::vector<std::pair<Integer, bool>> Selections;
  Integer Clicks = 0;
  // Both selecting and deselecting are logged, so one change of row can leave several entries and
  // checks look at the last one. A missing item is logged as -1.
  void SelectItem(TObject*, TListItem* Item, bool Selected) {
    Selections.push_back({Item ? Item->Index() : -1, Selected});
  }
  void Click(TObject*) { ++Clicks; }
};

TEST_F(cxListViewTest, TheDvdTitleListOfTheRipperDialog) {
  TDvdDialog dlg;
  Form->SetCaption(u"DVD Ripper");
  auto* lv = new TcxListView(Form);
  dlg.List = lv;
  lv->SetParent(Form);
  lv->SetBounds(10, 10, 399, 220);
  lv->SetViewStyle(vsReport);
  lv->SetCheckboxes(true);
  lv->SetReadOnly(true);
  lv->SetRowSelect(true);
  struct TCol {
    const char16_t* Caption;
    Integer Width;
    TAlignment Alignment;
  } cols[] = {{u"Titles", 72, taLeftJustify},
              {u"Chapters", 63, taCenter},
              {u"Duration", 61, taCenter},
              {u"Audio", 90, taLeftJustify},
              {u"Subtitles", 90, taLeftJustify}};
  for (const TCol& c : cols) {
    TListColumn* col = lv->Columns()->Add();
    col->SetCaption(c.Caption);
    col->SetWidth(c.Width);
    col->SetAlignment(c.Alignment);
  }
  lv->SetOnSelectItem(TLVSelectItemEvent(&dlg, &TDvdDialog::SelectItem));
  lv->SetOnClick(TNotifyEvent(&dlg, &TDvdDialog::Click));
  dlg.Ok = new TcxButton(Form);
  dlg.Ok->SetParent(Form);
  dlg.Ok->SetBounds(300, 250, 90, 25);
  dlg.Ok->SetCaption(u"Rip");
  for (Integer i = 0; i < 4; ++i) {
    TListItem* item = lv->Items()->Add();
    item->SetCaption(u"Title " + IntToStr(i + 1));
    for (const char16_t* s : {u"12", u"01:45:10", u"English", u"English"}) item->SubItems()->Add(s);
    item->SetChecked(i == 0);
  }
  Application->ProcessMessages();
  EXPECT_EQ(Section(lv, 1).SectionAlignment, taCenter);
  // The first two columns take 72 + 63 = 135 pixels, and the third is 61 wide, so it ends at 196.
  EXPECT_EQ(Rect(135, 0, 196, Section(lv, 2).Rect.Bottom), Section(lv, 2).Rect);

  lv->SetItemIndex(2);
  ASSERT_FALSE(dlg.Selections.empty());
  EXPECT_EQ((std::pair<Integer, bool>{2, true}), dlg.Selections.back());
  EXPECT_EQ(1, lv->SelCount());
  EXPECT_EQ(lv->Items()->Item(2), lv->Selected());

  // A click on the second row selects it and reaches the dialog's OnClick.
  const TRect row = lv->Items()->Item(1)->DisplayRect(drBounds);
  // At 100 pixels from the left the click is in the Chapters column, which spans 72 to 135. It
  // still selects the row because row select is on.
  ClickAt(lv->InnerListView()->Handle(), row.Left + 100, row.Top + row.Height() / 2);
  EXPECT_GE(dlg.Clicks, 1);
  EXPECT_EQ(1, lv->ItemIndex());
  EXPECT_EQ((std::pair<Integer, bool>{1, true}), dlg.Selections.back());
  // Moves on from row 1, which the click above made the current one. Row 2 is then the one deleted
  // further down.
  Drv->PressKey(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_EQ(2, lv->ItemIndex());
  Drv->SaveToPng(Form->Handle(), "cxlistview-dvd-ripper.png");

  // Read-only also blocks DeleteSelected, so it has to be off before the deletion can be tried.
  lv->SetReadOnly(false);
  lv->DeleteSelected();
  EXPECT_EQ(3, lv->Items()->Count());
  lv->Clear();
  EXPECT_EQ(0, lv->Items()->Count());
  EXPECT_EQ(nullptr, lv->Selected());
}

// ---- streaming ----

TEST_F(cxListViewTest, FormDescriptionRoundTripKeepsColumnsItemsAndIconOptions) {
  // Streaming looks classes up by name, so the class is registered for this test and taken out
  // again at the end.
  RegisterClass(TcxListView::StaticClass());
  TcxListView* lv = NewReportList({72, 63});
  lv->SetName(u"Titles");
  lv->Columns()->Items(1)->SetAlignment(taCenter);
  lv->IconOptions()->SetAutoArrange(true);
  lv->IconOptions()->SetArrangement(TIconArrangement::iaLeft);
  lv->SetReadOnly(true);
  lv->SetCheckboxes(true);
  AddRows(lv, 2);
  lv->Items()->Item(1)->SubItems()->Add(u"01:45:10");
  lv->Items()->Item(1)->SetChecked(true);
  lv->Items()->Item(0)->SetImageIndex(3);
  TMemoryStream stream;
  WriteComponentToStream(&stream, lv);
  // Writing leaves the position at the end of the stream. It is set back to the start before each
  // reading, here for the text form and once more after it for the copy.
  stream.SetPosition(0);
  {
    TMemoryStream text;
    ObjectBinaryToText(&stream, &text);
    const std::string written(static_cast<const char*>(text.Memory()), size_t(text.Size()));
    // The inner list belongs to the container, which makes it itself. Were it written too, loading
    // would meet a second one.
    EXPECT_EQ(std::string::npos, written.find("TcxCustomInnerListView")) << written;
    stream.SetPosition(0);
  }

  // The copy takes over the name Titles from the stream, and an owner holds only one component of
  // a name, so the original has to go first.
  delete lv;
  auto* copy = new TcxListView(Form);
  ReadComponentFromStream(&stream, copy);
  // The parent comes after loading, so the inner window is created when the columns, items and
  // icon options are already known.
  copy->SetParent(Form);
  Application->ProcessMessages();
  ASSERT_EQ(2, copy->Columns()->Count());
  EXPECT_EQ(u"Column 1", copy->Columns()->Items(1)->Caption());
  EXPECT_EQ(63, copy->Columns()->Items(1)->Width());
  EXPECT_EQ(taCenter, copy->Columns()->Items(1)->Alignment());
  EXPECT_TRUE(copy->IconOptions()->AutoArrange());
  EXPECT_EQ(TIconArrangement::iaLeft, copy->IconOptions()->Arrangement());
  EXPECT_TRUE(copy->InnerListView()->IconOptions()->AutoArrange()) << "applied to the inner list after loading";
  EXPECT_TRUE(GetWindowLong(copy->InnerListView()->Handle(), GWL_STYLE) & LVS_AUTOARRANGE);
  EXPECT_TRUE(copy->ReadOnly());
  EXPECT_EQ(vsReport, copy->ViewStyle());
  ASSERT_EQ(2, copy->Items()->Count());
  EXPECT_EQ(u"Row 1", copy->Items()->Item(1)->Caption());
  EXPECT_EQ(u"01:45:10", copy->Items()->Item(1)->SubItems()->Strings(0));
  EXPECT_TRUE(copy->Items()->Item(1)->Checked());
  // Only row 1 was checked, so this shows that the check marks come back to their own rows and not
  // to all of them.
  EXPECT_FALSE(copy->Items()->Item(0)->Checked());
  EXPECT_EQ(3, copy->Items()->Item(0)->ImageIndex());

  // A damaged item block (a caption longer than the block) is refused, not read past.
  auto* damaged = new TcxListView(Form);
  EXPECT_THROW(ReadComponentFromText(u"object Damaged: TcxListView\n"
                                     u"  ItemData = {\n"
                                     u"    01000000FFFFFFFF0000000000001000}\n"
                                     u"end\n",
                                     damaged),
               EReadError);
  delete damaged;
  UnRegisterClass(TcxListView::StaticClass());
}

// ---- sorting, finding and owner data ----

// The ripper's title list with its titles out of order.
TcxListView* NewDvdTitleList(TForm* AForm) {
  auto* lv = new TcxListView(AForm);
  lv->SetParent(AForm);
  lv->SetBounds(10, 10, 399, 220);
  lv->SetViewStyle(vsReport);
  lv->SetCheckboxes(true);
  lv->SetRowSelect(true);
  for (const char16_t* c : {u"Titles", u"Chapters", u"Duration", u"Audio", u"Subtitles"}) {
    TListColumn* col = lv->Columns()->Add();
    col->SetCaption(c);
    col->SetWidth(72);
  }
  // Titles, chapter counts and durations all differ and each gives another order, so the result of
  // a sort tells which key was used. In the sub-items, index 0 is the chapter count and index 1
  // the duration.
  struct TRow {
    const char16_t* Title;
    const char16_t* Chapters;
    const char16_t* Duration;
  } rows[] = {{u"Title 3", u"12", u"01:45:10"},
              {u"Title 1", u"3", u"00:02:05"},
              {u"Title 4", u"24", u"00:40:00"},
              {u"Title 2", u"1", u"00:00:31"}};
  for (const TRow& r : rows) {
    TListItem* item = lv->Items()->Add();
    item->SetCaption(r.Title);
    for (const char16_t* sub : {r.Chapters, r.Duration, u"English", u"English"}) item->SubItems()->Add(sub);
  }
  Application->ProcessMessages();
  return lv;
}

COLORREF InnerPixel(TcxListView* ALv, Integer X, Integer Y) {
  // Reads what is on the window now, in client coordinates of the inner list. Pending changes must
  // have been painted before the call.
  HWND wnd = ALv->InnerListView()->Handle();
  HDC dc = GetDC(wnd);
  const COLORREF c = GetPixel(dc, X, Y);
  ReleaseDC(wnd, dc);
  return c;
}

// The captions in the list's order and, row by row, what the window shows.
std::vector<String> ListOrder(TcxListView* ALv) {
  std::vector<String> out;
  for (Integer i = 0; i < ALv->Items()->Count(); ++i) {
    char16_t buf[64] = {};
    // The zeroed structure leaves the sub-item at 0, which is the caption. Asking the window as
    // well as the item object proves that both were put in the same order, not just one of them.
    LVITEMW it{};
    it.pszText = reinterpret_cast<LPWSTR>(buf);
    it.cchTextMax = 64;
    SendMessageW(ALv->InnerListView()->Handle(), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    EXPECT_EQ(String(buf), ALv->Items()->Item(i)->Caption()) << "row " << i;
    out.push_back(ALv->Items()->Item(i)->Caption());
  }
  return out;
}

// The first two values are the item objects, the third is whatever was handed to CustomSort; any
// value but 0 reverses the order. The counts are compared as numbers, so 3 comes before 12, where
// text would put 12 first. They are small, so the subtraction cannot overflow.
int CompareChaptersForTest(LPARAM A, LPARAM B, LPARAM Descending) {
  const Integer a = StrToInt(reinterpret_cast<TListItem*>(A)->SubItems()->Strings(0));
  const Integer b = StrToInt(reinterpret_cast<TListItem*>(B)->SubItems()->Strings(0));
  return Descending ? b - a : a - b;
}

TEST_F(cxListViewTest, TheTitleListSortsByTextByOnCompareAndByACustomProcedure) {
  TcxListView* lv = NewDvdTitleList(Form);
  using V = std::vector<String>;
  EXPECT_EQ(ListOrder(lv), (V{u"Title 3", u"Title 1", u"Title 4", u"Title 2"}));
  lv->SetSortType(stData);
  EXPECT_EQ(ListOrder(lv), (V{u"Title 3", u"Title 1", u"Title 4", u"Title 2"})) << "by data without OnCompare: no sort";
  lv->SetSortType(stText);
  EXPECT_EQ(ListOrder(lv), (V{u"Title 1", u"Title 2", u"Title 3", u"Title 4"}));
  // Item 0 is Title 1 after the sort by text. Renamed to Title 9 it moves to the end at once, and
  // it keeps its sub-items, so the orders below treat it with 3 chapters and 00:02:05.
  lv->Items()->Item(0)->SetCaption(u"Title 9");
  EXPECT_EQ(ListOrder(lv), (V{u"Title 2", u"Title 3", u"Title 4", u"Title 9"})) << "a new caption is sorted in";

  // OnCompare decides: the longest title first
  Integer compares = 0;
  lv->SetOnCompare([&](TObject*, TListItem* A, TListItem* B, Integer Data, Integer& Compare) {
    ++compares;
    EXPECT_EQ(Data, 0);
    // The durations all have two digits per part, so comparing them as text is the same as
    // comparing times. The minus sign puts the longest first: 01:45:10, 00:40:00, 00:02:05,
    // 00:00:31.
    Compare = -CompareStr(A->SubItems()->Strings(1), B->SubItems()->Strings(1));
  });
  EXPECT_TRUE(lv->AlphaSort());
  EXPECT_GT(compares, 0);
  EXPECT_EQ(ListOrder(lv), (V{u"Title 3", u"Title 4", u"Title 9", u"Title 2"}));

  // The sort type is taken back to none, so that the order made by CustomSort is not tied to the
  // text or to OnCompare.
  lv->SetSortType(stNone);
  // With 1 the order runs down the chapter counts 24, 12, 3, 1; with 0 the same procedure gives
  // the reverse.
  EXPECT_TRUE(lv->CustomSort(&CompareChaptersForTest, 1));
  EXPECT_EQ(ListOrder(lv), (V{u"Title 4", u"Title 3", u"Title 9", u"Title 2"}));
  EXPECT_TRUE(lv->CustomSort(&CompareChaptersForTest, 0));
  EXPECT_EQ(ListOrder(lv), (V{u"Title 2", u"Title 9", u"Title 3", u"Title 4"}));
  // the selection follows its item, wherever the sort put it
  lv->SetItemIndex(0);
  lv->CustomSort(&CompareChaptersForTest, 1);
  EXPECT_EQ(u"Title 2", lv->Selected()->Caption());
  EXPECT_EQ(3, lv->ItemIndex());
}

TEST_F(cxListViewTest, FindCaptionPartialInclusiveAndWrapping) {
  TcxListView* lv = NewDvdTitleList(Form);  // Title 3, Title 1, Title 4, Title 2
  struct TCase {
    Integer Start;
    const char16_t* Value;
    bool Partial, Inclusive, Wrap;
    Integer Found;
  } cases[] = {
      {0, u"title 4", false, false, false, 2},   // exact, any case
      {2, u"Title 4", false, false, false, -1},  // after StartIndex only
      {2, u"Title 4", false, true, false, 2},    // inclusive: StartIndex itself
      {3, u"Title 4", false, false, true, 2},    // wraps to the top
      {0, u"Tit", true, false, false, 1},        // partial
      {0, u"Tit", true, true, false, 0},        {3, u"Tit", true, false, false, -1},
      {3, u"Tit", true, false, true, 0},        {0, u"Title", false, true, true, -1},  // exact needs the whole caption
      {-1, u"Title 3", false, false, false, 0},                                        // -1: from the top
  };
  // A search begins at the row after Start unless Inclusive is set. From 3, the last row, nothing
  // is left to search unless Wrap leads back to the top, where a partial Tit finds row 0.
  for (const TCase& c : cases) {
    TListItem* found = lv->FindCaption(c.Start, c.Value, c.Partial, c.Inclusive, c.Wrap);
    EXPECT_EQ(c.Found, found ? found->Index() : -1)
        << c.Start << " " << StringToUTF8(c.Value) << " p" << c.Partial << " i" << c.Inclusive << " w" << c.Wrap;
  }
  TObject marker;
  lv->AddItem(u"Title 5", &marker);
  // Data is matched by the pointer alone. The marker is on row 4, so a search that starts after
  // row 4 finds nothing, and one that includes row 4 finds it.
  EXPECT_EQ(lv->Items()->Item(4), lv->FindData(0, &marker, false, false));
  EXPECT_EQ(nullptr, lv->FindData(4, &marker, false, false));
  EXPECT_EQ(lv->Items()->Item(4), lv->FindData(4, &marker, true, false));

  // what the user types finds a row by its start, and is the search string
  lv->InnerListView()->SetFocus();
  Drv->TypeText(u"title 4");
  Application->ProcessMessages();
  // The search string stays as typed, in small letters, although the caption it found is written
  // Title 4.
  EXPECT_EQ(u"title 4", lv->GetSearchString());
  EXPECT_EQ(lv->Items()->Item(2), lv->ItemFocused());
}

TEST_F(cxListViewTest, NextAndNearestItemsByDirectionAndTheHitTest) {
  TcxListView* lv = NewDvdTitleList(Form);
  TListItems* items = lv->Items();
  EXPECT_EQ(items->Item(2), lv->GetNextItem(items->Item(1), sdBelow, {}));
  EXPECT_EQ(items->Item(0), lv->GetNextItem(items->Item(1), sdAbove, {}));
  EXPECT_EQ(nullptr, lv->GetNextItem(items->Item(0), sdAbove, {}));
  EXPECT_EQ(nullptr, lv->GetNextItem(items->Item(1), sdRight, {})) << "report rows have nothing beside them";
  items->Item(3)->SetSelected(true);
  // The state filter passes over rows 1 and 2, which are below the start but not selected.
  EXPECT_EQ(items->Item(3), lv->GetNextItem(items->Item(0), sdBelow, {isSelected}));
  // Without a start item the whole list is searched.
  EXPECT_EQ(items->Item(3), lv->GetNextItem(nullptr, sdAll, {isSelected}));

  const TRect r2 = items->Item(2)->DisplayRect(drBounds);
  // The point is the corner of row 2 itself. With no direction the nearest item is row 2, but with
  // a direction the row under the point is left out and its neighbour is given.
  EXPECT_EQ(items->Item(2), lv->GetNearestItem(r2.TopLeft(), sdAll));
  EXPECT_EQ(items->Item(1), lv->GetNearestItem(r2.TopLeft(), sdAbove));
  EXPECT_EQ(items->Item(3), lv->GetNearestItem(r2.TopLeft(), sdBelow));

  const TRect label = items->Item(1)->DisplayRect(drLabel);
  EXPECT_TRUE(lv->GetHitTestInfoAt(label.Left + 2, label.Top + 2).Contains(htOnLabel));
  const TRect last = items->Item(3)->DisplayRect(drBounds);
  // Twenty pixels below the last row there is no item, and the set must hold this one flag and
  // nothing else.
  EXPECT_EQ(THitTests{htNowhere}, lv->GetHitTestInfoAt(5, last.Bottom + 20));

  lv->SetDropTarget(items->Item(1));
  EXPECT_EQ(items->Item(1), lv->DropTarget());
  lv->SetDropTarget(nullptr);
  EXPECT_EQ(nullptr, lv->DropTarget());
}

TEST_F(cxListViewTest, AHundredThousandOwnerDataRowsAreServedByOnDataInHintedRanges) {
  auto* lv = NewReportList({120, 80});
  lv->SetOwnerData(true);
  lv->SetMultiSelect(true);
  std::vector<std::pair<Integer, Integer>> hints;
  Integer fetched = 0;
  // Owner data rows are not stored: each time a row is needed the handler gets an item that knows
  // its index and has to fill in the caption and the sub-items. The counter shows how often that
  // happens.
  lv->SetOnData([&](TObject*, TListItem* Item) {
    ++fetched;
    Item->SetCaption(u"Row " + IntToStr(Item->Index()));
    Item->SubItems()->Add(IntToStr(Item->Index() * 2));
  });
  lv->SetOnDataHint([&](TObject*, Integer From, Integer To) { hints.push_back({From, To}); });
  lv->Items()->SetCount(100000);
  EXPECT_EQ(100000, lv->Items()->Count());
  // Paints at once, so the hints and fetches for the first page have happened when the next line
  // runs.
  lv->InnerListView()->Repaint();
  ASSERT_FALSE(hints.empty());
  const Integer page = lv->VisibleRowCount();
  EXPECT_EQ(0, hints.back().first);
  EXPECT_GE(hints.back().second, page - 1);
  // The hinted range may end on the last whole row, page - 1, or on a row that is only partly
  // visible, page.
  EXPECT_LE(hints.back().second, page);
  EXPECT_LE(fetched, 4 * (page + 1)) << "only the rows drawn are asked for";
  // Reading a row far out of view asks the handler for it at that moment; its sub-item is 99999 *
  // 2 = 199998.
  EXPECT_EQ(u"Row 99999", lv->Items()->Item(99999)->Caption());
  EXPECT_EQ(u"199998", lv->Items()->Item(99999)->SubItems()->Strings(0));

  lv->Items()->Item(70000)->MakeVisible(false);
  // Forgets the ranges hinted for the first page and during the scroll, so that the next one comes
  // from this repaint.
  hints.clear();
  lv->InnerListView()->Repaint();
  ASSERT_FALSE(hints.empty());
  EXPECT_LE(hints.back().first, 70000);
  EXPECT_GE(hints.back().second, 70000);

  // a click selects a row of the owner's, and searching is the owner's too
  const TRect row = lv->Items()->Item(70000)->DisplayRect(drBounds);
  ClickAt(lv->InnerListView()->Handle(), row.Left + 30, row.Top + row.Height() / 2);
  EXPECT_EQ(70000, lv->ItemIndex());
  // Starts with a value that the search must not give, so the check below proves that the handler
  // was told the kind of search.
  TItemFind asked = ifData;
  lv->SetOnDataFind([&](TObject*, TItemFind Find, const String& FindString, const TPoint&, void*, Integer Start,
                        TSearchDirection, bool Wrap, Integer& Index) {
    asked = Find;
    EXPECT_EQ(u"Row 4242", FindString);
    // The search from 10 does not include its start, so the owner is asked to begin at 11. Partial
    // and wrapping are passed on as well, and the owner answers by writing Index.
    EXPECT_EQ(11, Start);
    EXPECT_TRUE(Wrap);
    Index = 4242;
  });
  TListItem* found = lv->FindCaption(10, u"Row 4242", true, false, true);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(4242, found->Index());
  EXPECT_EQ(ifPartialString, asked);
  EXPECT_FALSE(lv->AlphaSort()) << "owner data is in the owner's order";

  // a Shift range is told as one range
  std::vector<std::pair<Integer, Integer>> ranges;
  lv->SetOnDataStateChange([&](TObject*, Integer From, Integer To, TItemStates, TItemStates NewState) {
    EXPECT_TRUE(NewState.Contains(isSelected));
    ranges.push_back({From, To});
  });
  // The click above left 70000 as the fixed end of the range. Two steps down with Shift extend it
  // to 70002, three rows in all, which is why multi-select was turned on.
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_DOWN);
  Drv->PressKey(VK_DOWN);
  Drv->KeyUp(VK_SHIFT);
  Application->ProcessMessages();
  EXPECT_EQ(lv->InnerListView()->Handle(), GetFocus());
  EXPECT_EQ(70002, lv->ItemFocused() ? lv->ItemFocused()->Index() : -1);
  ASSERT_FALSE(ranges.empty());
  // Ranges reported on the way are allowed; only the last has to cover the whole selection.
  EXPECT_EQ((std::pair<Integer, Integer>{70000, 70002}), ranges.back());
  EXPECT_EQ(3, lv->SelCount());
}

TEST_F(cxListViewTest, FormDescriptionRoundTripKeepsTheNewlyPublishedProperties) {
  RegisterClass(TcxListView::StaticClass());
  TcxListView* lv = NewReportList({72});
  lv->SetName(u"Titles");
  // A property that equals its default is left out of a stream, so each of these needs another
  // value to appear in the text below.
  lv->SetAllocBy(64);
  lv->SetHoverTime(300);
  lv->SetSortType(stText);
  lv->SetShowWorkAreas(true);
  lv->SetOwnerDraw(true);
  lv->SetBiDiMode(bdRightToLeft);
  lv->SetParentBiDiMode(false);
  lv->SetDragMode(dmAutomatic);
  lv->SetDragCursor(crHandPoint);
  lv->Constraints()->SetMinWidth(150);
  lv->Style()->SetColor(clYellow);
  lv->StyleHot()->SetColor(clAqua);
  TMemoryStream stream;
  WriteComponentToStream(&stream, lv);
  // The copy is loaded from this text and not from the binary stream, so the round trip covers the
  // conversion as well.
  const String text = ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  for (const char16_t* name : {u"AllocBy = 64", u"HoverTime = 300", u"SortType = stText", u"ShowWorkAreas = True",
                               u"OwnerDraw = True", u"BiDiMode = bdRightToLeft", u"DragMode = dmAutomatic",
                               u"Style.Color = clYellow", u"StyleHot.Color = clAqua", u"Constraints.MinWidth = 150"})
    EXPECT_NE(String::npos, text.find(name)) << StringToUTF8(name) << "\n" << StringToUTF8(text);
  // Frees the name Titles on the form before the copy is loaded under the same name.
  delete lv;

  auto* copy = new TcxListView(Form);
  ReadComponentFromText(text, copy);
  copy->SetParent(Form);
  Application->ProcessMessages();
  EXPECT_EQ(64, copy->AllocBy());
  EXPECT_EQ(300, copy->HoverTime());
  EXPECT_EQ(stText, copy->SortType());
  EXPECT_TRUE(copy->ShowWorkAreas());
  EXPECT_TRUE(copy->OwnerDraw());
  EXPECT_TRUE(copy->InnerListView()->OwnerDraw()) << "applied to the inner list after loading";
  EXPECT_EQ(bdRightToLeft, copy->BiDiMode());
  EXPECT_EQ(dmAutomatic, copy->DragMode());
  EXPECT_EQ(crHandPoint, copy->DragCursor());
  EXPECT_EQ(150, copy->Constraints()->MinWidth());
  EXPECT_EQ(clYellow, copy->Style()->Color());
  EXPECT_EQ(clAqua, copy->StyleHot()->Color());
  UnRegisterClass(TcxListView::StaticClass());
}

TEST_F(cxListViewTest, TheStyleColoursReachTheContainerAndItsList) {
  TcxListView* lv = NewDvdTitleList(Form);
  lv->Style()->SetColor(clYellow);
  Application->ProcessMessages();
  EXPECT_EQ(clYellow, lv->InnerListView()->Color());
  // The colour is checked in two places, as the control's property and as the background colour
  // held by the list window, since the window draws with its own value.
  EXPECT_EQ(ColorToRGB(clYellow), COLORREF(SendMessageW(lv->InnerListView()->Handle(), LVM_GETBKCOLOR, 0, 0)));
  // the empty area below the rows shows it
  const TRect last = lv->Items()->Item(3)->DisplayRect(drBounds);
  EXPECT_EQ(ColorToRGB(clYellow), InnerPixel(lv, 200, last.Bottom + 30));
  // Once the list is disabled, the colour of the disabled style takes the place of the yellow from
  // the base style.
  lv->SetEnabled(false);
  lv->StyleDisabled()->SetColor(clSilver);
  Application->ProcessMessages();
  EXPECT_EQ(clSilver, lv->InnerListView()->Color());
}

TEST_F(cxListViewTest, OwnerDrawnRowsAndTheColumnRightClickReachTheirEvents) {
  TcxListView* lv = NewDvdTitleList(Form);
  std::vector<Integer> drawn;
  lv->SetOnDrawItem([&](TCustomListView* Sender, TListItem* Item, const TRect& Rect, TOwnerDrawState) {
    drawn.push_back(Item->Index());
    Sender->Canvas()->Brush()->SetColor(clLime);
    Sender->Canvas()->FillRect(Rect);
  });
  lv->SetOwnerDraw(true);
  Application->ProcessMessages();
  // Switching owner drawing on may already have drawn rows. The log is emptied so that the repaint
  // alone is counted: each of the four rows once, from top to bottom, and none for the empty space
  // below.
  drawn.clear();
  lv->InnerListView()->Repaint();
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3}), drawn);
  const TRect row = lv->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ(ColorToRGB(clLime), InnerPixel(lv, row.Left + 40, row.Top + 2));

  TListColumn* clicked = nullptr;
  TPoint at;
  lv->SetOnColumnRightClick([&](TObject*, TListColumn* Column, TPoint Point) {
    clicked = Column;
    at = Point;
  });
  HWND header = lv->InnerListView()->HeaderHandle();
  RECT r{};
  // Asks the header for the place of column 1, so the click hits it whatever the borders and
  // widths are.
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  qvClock::Advance(1'000'000);
  MoveTo(header, r.Left + 10, 5);
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(lv->Columns()->Items(1), clicked);
  // The point is given in the same coordinates as the section rectangle, not in those of the
  // screen.
  EXPECT_EQ(r.Left + 10, at.X);
}

// ---- column drag, hot-track styles, docking ----

std::vector<int> ColumnOrder(TcxListView* ALv, Integer ACount) {
  // The entry at each position is the index of the column shown there. The -1 values stay in place
  // if the window does not fill the array.
  std::vector<int> order(size_t(ACount), -1);
  SendMessageW(ALv->InnerListView()->Handle(), LVM_GETCOLUMNORDERARRAY, WPARAM(ACount),
               reinterpret_cast<LPARAM>(order.data()));
  return order;
}

TEST_F(cxListViewTest, DraggingAColumnHeaderToANewPlaceFiresOnColumnDragged) {
  TcxListView* lv = NewDvdTitleList(Form);  // five sections of 72 pixels
  std::vector<std::vector<int>> seen;
  lv->SetOnColumnDragged([&](TObject*) { seen.push_back(ColumnOrder(lv, 5)); });
  HWND header = lv->InnerListView()->HeaderHandle();
  // The move is made in two parts, halfway and then to the end, so the header sees the mouse
  // travel with the button down before it is released.
  auto drag = [&](Integer AFrom, Integer ATo) {
    qvClock::Advance(1'000'000);
    MoveTo(header, AFrom, 5);
    Drv->PressButton();
    Application->ProcessMessages();
    MoveTo(header, (AFrom + ATo) / 2, 5);
    MoveTo(header, ATo, 5);
    Drv->ReleaseButton();
    Application->ProcessMessages();
  };
  // without FullDrag the sections stay where they are
  drag(30, 266);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), ColumnOrder(lv, 5));

  lv->SetFullDrag(true);
  Application->ProcessMessages();
  // "Titles" dropped past the middle of "Audio" goes after it; the event sees the new order
  drag(30, 266);
  ASSERT_EQ(1u, seen.size());
  // The sections are 72 wide, so Audio spans 216 to 288 with its middle at 252. The drop at 266 is
  // past that, which puts column 0 after column 3.
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 4}), seen[0]);
  RECT r{};
  // This message takes the column index and not the position. Three sections now stand before
  // Titles, so it starts at 3 * 72 = 216.
  SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(216, r.Left);
  // each section is painted with the caption of the column now shown there
  EXPECT_EQ(u"Chapters", Section(lv, 0).Text);
  EXPECT_EQ(u"Titles", Section(lv, 3).Text);
  EXPECT_EQ(216, Section(lv, 3).Rect.Left);
  // the rows follow: the title column's text is drawn where its section now is
  const TRect row = lv->Items()->Item(0)->DisplayRect(drBounds);
  // Looks for one black pixel between 220 and 280, inside the new place of the section, and stops
  // both loops at the first one found.
  bool ink = false;
  for (Integer x = 220; x < 280 && !ink; ++x)
    for (Integer y = row.Top; y < row.Bottom && !ink; ++y) ink = InnerPixel(lv, x, y) == 0;
  EXPECT_TRUE(ink);
  Drv->SaveToPng(Form->Handle(), "cxlistview-column-dragged.png");
}

TEST_F(cxListViewTest, HotTrackStylesUnderlineTheHotItemAndShowTheHand) {
  TcxListView* lv = NewDvdTitleList(Form);
  lv->SetHotTrackStyles(TListHotTrackStyles{htHandPoint, htUnderlineHot});
  Application->ProcessMessages();
  HWND inner = lv->InnerListView()->Handle();
  const TRect label = lv->Items()->Item(1)->DisplayRect(drLabel);
  const COLORREF hot = GetSysColor(COLOR_HOTLIGHT);
  // the longest run of hot-light pixels on one line of a rectangle
  auto longestRun = [&](const TRect& R) {
    Integer best = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left, run = 0; x < R.Right; ++x) {
        // The run starts again at any other colour and on each new line. Strokes of letters give
        // short runs while an underline gives a long one, so 20 or more means an underline.
        run = InnerPixel(lv, x, y) == hot ? run + 1 : 0;
        best = std::max(best, run);
      }
    return best;
  };
  EXPECT_EQ(0, longestRun(label));
  MoveTo(inner, label.Left + 10, (label.Top + label.Bottom) / 2);
  MoveTo(inner, label.Left + 12, (label.Top + label.Bottom) / 2);
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND)), Drv->Cursor());
  EXPECT_GE(longestRun(label), 20) << "the hot caption is underlined in the hot-light colour";
  const TRect other = lv->Items()->Item(2)->DisplayRect(drLabel);
  // Row 2 is checked as well, since only the item under the mouse may be underlined.
  EXPECT_EQ(0, longestRun(other));
  Drv->SaveToPng(Form->Handle(), "cxlistview-hot-underline.png");
  // away from the items the cursor is the arrow again
  MoveTo(inner, 380, 200);
  EXPECT_NE(LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND)), Drv->Cursor());
  // cold items are underlined with htUnderlineCold, in their own colour
  lv->SetHotTrackStyles(TListHotTrackStyles{htHandPoint, htUnderlineCold});
  Application->ProcessMessages();
  // Searches again for the longest run, this time of black pixels, as cold items keep the normal
  // text colour. The mouse has moved away, so row 2 is cold.
  Integer coldRun = 0;
  for (Integer y = other.Top; y < other.Bottom; ++y)
    for (Integer x = other.Left, run = 0; x < other.Right; ++x) {
      run = InnerPixel(lv, x, y) == 0 ? run + 1 : 0;
      coldRun = std::max(coldRun, run);
    }
  EXPECT_GE(coldRun, 20);
}

}  // namespace

// Serves as the root that the text description is loaded into. The description gives the list's
// event handlers as method names, which are looked up on this form, and the handlers log what they
// are told.
class TDockListForm : public TForm {
  QV_CLASS(TDockListForm, TForm)
 public:
  using TForm::TForm;
  std::vector<std::string> Log;
  // Leaves the drag object reference as it is, so the drag goes on with the one the framework
  // makes for itself.
  void TitlesStartDock(TObject* Sender, TDragDockObject*&) {
    Log.push_back("start " + StringToUTF8(static_cast<TComponent*>(Sender)->Name()));
  }
  void TitlesEndDock(TObject*, TObject* Target, Integer, Integer) { Log.push_back(Target ? "end on a target" : "end"); }
};
// Handlers are found by name through this table, when loading as well as when writing; a method
// that is not entered here cannot be named in a description.
constexpr TMethodEntry DockListFormMethods[] = {
    QV_METHOD(TDockListForm, TitlesStartDock),
    QV_METHOD(TDockListForm, TitlesEndDock),
};
QV_CLASS_IMPL_METHODS(TDockListForm, TForm, DockListFormMethods)

namespace {

TEST_F(cxListViewTest, DockEventsAreStreamedAndADockDragOfTheListFiresThem) {
  RegisterClasses({TcxListView::StaticClass(), TDockListForm::StaticClass()});
  const String text =
      u"object DockForm: TDockListForm\n"
      u"  Left = 60\n  Top = 60\n  Width = 420\n  Height = 300\n"
      u"  object Titles: TcxListView\n"
      u"    Left = 10\n    Top = 10\n    Width = 300\n    Height = 200\n"
      u"    DragKind = dkDock\n    DragMode = dmAutomatic\n    ViewStyle = vsReport\n"
      u"    OnEndDock = TitlesEndDock\n    OnStartDock = TitlesStartDock\n"
      u"  end\n"
      u"end\n";
  auto* form = static_cast<TDockListForm*>(ReadComponentFromText(text, new TDockListForm(nullptr)));
  // Takes ownership right away, so the form and its list are freed even when one of the assertions
  // below ends the test early.
  std::unique_ptr<TComponent> owner(form);
  auto* lv = static_cast<TcxListView*>(form->FindComponent(u"Titles"));
  ASSERT_NE(nullptr, lv);
  ASSERT_TRUE(lv->OnStartDock());
  form->Show();
  Application->ProcessMessages();
  // the user drags the list by a press inside it
  const HWND inner = lv->InnerListView()->Handle();
  qvClock::Advance(1'000'000);
  MoveTo(inner, 100, 100);
  Drv->PressButton();
  Application->ProcessMessages();
  // Moves 40 pixels across and 20 down with the button held, far enough to count as a drag. No
  // dock site takes the list at the release, so the end event comes without a target and is logged
  // as a plain end.
  MoveTo(inner, 140, 120);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<std::string>{"start Titles", "end"}), form->Log);
  // and the handlers are written back
  TMemoryStream stream;
  WriteComponentToStream(&stream, form);
  const String back = ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  EXPECT_NE(String::npos, back.find(u"OnStartDock = TitlesStartDock")) << StringToUTF8(back);
  EXPECT_NE(String::npos, back.find(u"OnEndDock = TitlesEndDock"));
  // The form and the list in it go first, while their classes are still registered and the units
  // are running.
  owner.reset();
  UnRegisterClass(TDockListForm::StaticClass());
  UnRegisterClass(TcxListView::StaticClass());
}

}  // namespace
