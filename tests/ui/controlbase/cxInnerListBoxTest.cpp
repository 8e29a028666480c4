/*
 * Exercises an inner list box inside a container: searching by typing, key filtering, dragging a
 * selection, scroll bars that mirror the native ones, owner drawing, and use in a drop-down. Input
 * goes through the headless driver to the focused window, so SetUp focuses the list and messages
 * are pumped after input before results are read. Typing builds a filter that grows while keys
 * come quickly and starts again after a pause, which the tests control by advancing a driven
 * clock.
 */
#include <string>
#include <vector>

#include "core/Utf.h"
#include "cxContainerFixture.h"
#include "platform/WinCtrl.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

class cxInnerListBoxTest : public cxContainerFixture {
 protected:
  void SetUp() override {
    cxContainerFixture::SetUp();
    qvClock::Drive(true);
    Form->Show();
    Container = new TTestContainer(Form);
    List = new TcxCustomInnerListBox(Container);
    List->SetContainer(Container);
    List->SetParent(Container);
    Container->SetInnerControl(List);
    Container->SetBounds(10, 10, 200, 120);
    Container->SetParent(Form);
    // The control after the container, where Tab is expected to take the focus.
    Next = new TEdit(Form);
    Next->SetParent(Form);
    Next->SetBounds(10, 150, 100, 24);
    // The indexes matter to the tests: apple 0, abc 1, abd 2, cat 3, cab 4. The shared beginnings
    // let each further letter move the selection.
    for (const char* s : {"apple", "abc", "abd", "cat", "cab"}) List->Items()->Add(UTF8ToString(s));
    Pump();
    List->SetFocus();
    Pump();
  }
  void TearDown() override {
    qvClock::Drive(false);
    cxContainerFixture::TearDown();
  }
  void Type(const char* AText) {
    Drv->TypeText(UTF8ToString(AText));
    Pump();
  }
  // Moves the clock without handling messages, unlike Type, which pumps.
  void Wait(Integer AMilliseconds) { qvClock::Advance(Int64(AMilliseconds) * 1000); }

  TTestContainer* Container = nullptr;
  TcxCustomInnerListBox* List = nullptr;
  TEdit* Next = nullptr;
};

}  // namespace

// Keys 100 ms apart extend one filter: "a" finds apple, "ab" finds abc, "abd" finds abd. After 600
// ms the filter starts again, so "c" finds cat rather than searching for "abdc". Each of the four
// keys raises one Click.
TEST_F(cxInnerListBoxTest, TypingSearchesWithinTheDelayAndAfresh) {
  int clicks = 0;
  List->SetOnClick([&](TObject*) { ++clicks; });
  Type("a");
  EXPECT_EQ(List->ItemIndex(), 0);
  Wait(100);
  Type("b");
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(List->AutoCompleteFilter(), u"ab");
  Wait(100);
  Type("d");
  EXPECT_EQ(List->ItemIndex(), 2);
  Wait(600);
  Type("c");
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(List->AutoCompleteFilter(), u"c");
  EXPECT_EQ(clicks, 4);
  // Backspace on an empty filter selects the first item.
  Wait(600);
  Drv->PressKey(VK_BACK);
  Pump();
  EXPECT_EQ(List->ItemIndex(), 0);
}

// Esc and Ctrl+letter change nothing: no search, no Click, the selection of a
// multi-select list stays, and the typed prefix goes on.
TEST_F(cxInnerListBoxTest, ControlCharactersLeaveTheSearchAndTheSelection) {
  List->SetMultiSelect(true);
  Pump();
  int clicks = 0;
  List->SetOnClick([&](TObject*) { ++clicks; });
  Type("ab");
  ASSERT_EQ(List->ItemIndex(), 1);
  // Selecting from code raises no Click, so the count still stands at the two typed letters.
  List->SetSelected(3, true);
  ASSERT_EQ(clicks, 2);
  Drv->PressKey(VK_ESCAPE);
  Pump();
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('A');
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(List->Selected(1));
  EXPECT_TRUE(List->Selected(3));
  EXPECT_EQ(List->AutoCompleteFilter(), u"ab");
  // Finds abd only if the filter "ab" came through Esc and Ctrl+A unharmed.
  Type("d");
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(List->AutoCompleteFilter(), u"abd");
}

TEST_F(cxInnerListBoxTest, SurrogatePairsSearchAndEraseAsOneCharacter) {
  List->Items()->Add(u"\U0001F600 smile");
  Type("\xF0\x9F\x98\x80");
  EXPECT_EQ(List->ItemIndex(), 5);
  // One character outside the basic plane takes two UTF-16 units, and a single Backspace has to
  // remove both.
  EXPECT_EQ(List->AutoCompleteFilter().size(), 2u);
  Drv->PressKey(VK_BACK);
  Pump();
  EXPECT_TRUE(List->AutoCompleteFilter().empty());
  // A pair that finds nothing is consumed whole: the list's own search,
  // which takes the keys the typing search leaves, gets neither half, so a
  // "c" typed next finds "cat" there.
  Wait(600);
  List->SetItemIndex(-1);
  // This character shares its first UTF-16 unit with the one in item 5, so a search by half a pair
  // would wrongly select that item.
  Type("\xF0\x9F\x98\x81");
  EXPECT_EQ(List->ItemIndex(), -1);
  Type("c");
  EXPECT_EQ(List->ItemIndex(), 3);
}

TEST_F(cxInnerListBoxTest, TabAndEnterNeverReachTheListBox) {
  std::vector<Char> pressed;
  List->SetOnKeyPress([&](TObject*, Char& Key) { pressed.push_back(Key); });
  // Enter leaves no trace in pressed, while "x", which matches no item, still arrives; the filter
  // is on the key and not on whether the search succeeds.
  Drv->PressKey(VK_RETURN);
  Pump();
  Type("x");
  EXPECT_EQ(pressed, std::vector<Char>{u'x'});
  // Tab moves on through the container.
  Drv->PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(pressed, std::vector<Char>{u'x'});
  EXPECT_EQ(GetFocus(), Next->Handle());
}

TEST_F(cxInnerListBoxTest, DraggingASelectedItemKeepsTheSelection) {
  List->SetMultiSelect(true);
  Pump();
  List->SetSelected(1, true);
  List->SetSelected(2, true);
  // Set on the container but read from the list: the list takes over its container's drag mode.
  Container->SetDragMode(dmAutomatic);
  EXPECT_EQ(List->DragMode(), dmAutomatic);
  const TRect item = List->ItemRect(2);
  const TPoint p = List->ClientToScreen({item.Left + 5, item.Top + 2});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  // A plain press would normally leave just the clicked item selected in a multi-select list; here
  // item 1 has to survive a press on item 2, or a drag could not carry both.
  Pump();
  EXPECT_TRUE(List->Selected(1));
  EXPECT_TRUE(List->Selected(2));
  EXPECT_EQ(List->DragMode(), dmAutomatic);
  Drv->ReleaseButton();
  Pump();
  EXPECT_TRUE(List->Selected(1));
}

TEST_F(cxInnerListBoxTest, MirroredBarsFollowTheNativeScroll) {
  // With 45 items the list is far longer than its 120 pixels, so a vertical bar is needed.
  for (int i = 0; i < 40; ++i) List->Items()->Add(UTF8ToString("row " + std::to_string(i)));
  Pump();
  TcxScrollBar* bar = List->VScrollBar();
  ASSERT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Parent(), Container);
  SCROLLBARINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetScrollBarInfo(List->Handle(), OBJID_VSCROLL, &info));
  // The native bar reports screen coordinates, while the mirrored bar is a child of the container,
  // so the corner is converted before the two are compared.
  const TPoint topLeft = Container->ScreenToClient(info.rcScrollBar.TopLeft());
  EXPECT_EQ(bar->BoundsRect().TopLeft(), topLeft);
  EXPECT_FALSE(List->HScrollBar()->Visible());
  List->SetTopIndex(12);
  Pump();
  EXPECT_EQ(bar->Position(), 12);
  // Scrolling the mirrored bar scrolls the list.
  Integer pos = 20;
  // Calls the handler that the list put on the bar, as a thumb drag would; the position goes by
  // reference and so needs a variable.
  bar->OnScroll()(bar, scTrack, pos);
  EXPECT_EQ(List->TopIndex(), 20);
}

TEST_F(cxInnerListBoxTest, SelectedOwnerDrawnItemInHighlightColours) {
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemIndex(1);
  Pump();
  List->Repaint();
  Pump();
  const TRect selected = List->ItemRect(1), other = List->ItemRect(3);
  // Sampled near the right edge, clear of the short item texts, so the pixel shows the background.
  EXPECT_EQ(PixelAt(List, selected.Right - 3, selected.Top + 1), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelAt(List, other.Right - 3, other.Top + 1), ColorToRGB(clWindow));
}

TEST_F(cxInnerListBoxTest, ItemDrawerLearnsOfTheFocusAndNoRectangleCoversItsDrawing) {
  List->SetStyle(lbOwnerDrawFixed);
  std::vector<bool> focused(size_t(List->Items()->Count()), false);
  List->SetOnDrawItem([&](TWinControl*, Integer Index, const TRect& R, TOwnerDrawState State) {
    // A later paint overwrites an earlier one, so after the repaint the flags describe the last
    // drawing of each item.
    focused[size_t(Index)] = State.Contains(odFocused);
    List->Canvas()->FillRect(R, clYellow);
  });
  List->SetItemIndex(2);
  Pump();
  List->Repaint();
  Pump();
  EXPECT_TRUE(focused[2]);
  EXPECT_FALSE(focused[0]);
  const TRect item = List->ItemRect(2);
  // The corner is where a focus rectangle would run, so yellow there means that none was drawn
  // over the handler's work.
  EXPECT_EQ(PixelAt(List, item.Left, item.Top), ColorToRGB(clYellow));
}

// A drop-down as the editors build it: F4 opens a popup that holds an
// inner list box; typing picks, an outside click closes.
TEST_F(cxInnerListBoxTest, DropDownOpensByKeyPicksByTypingAndClosesOnAnOutsideClick) {
  struct TDropDown : TTestContainer {
    using TTestContainer::TTestContainer;
    TcxCustomPopupWindow* Popup = nullptr;
    TcxCustomInnerListBox* Items = nullptr;

   protected:
    void KeyDown(WORD& Key, TShiftState Shift) override {
      if (Key == VK_F4) {
        // Clearing the key and returning early keeps F4 from being handled a second time by the
        // base class.
        Key = 0;
        Popup->Popup(Items);
        return;
      }
      TTestContainer::KeyDown(Key, Shift);
    }
  };
  auto* box = new TDropDown(Form);
  auto* edit = new TTestInnerEdit(box, box);
  edit->SetParent(box);
  box->SetInnerControl(edit);
  box->SetBounds(10, 190, 200, 24);
  box->SetParent(Form);
  Form->SetBounds(40, 40, 360, 400);

  TcxCustomPopupWindow popup(box);
  popup.SetModalMode(false);
  popup.SetAdjustable(false);
  popup.SetBorderStyle(pbsUltraFlat);
  popup.SetBounds(0, 0, 200, 90);
  popup.SetOwnerParent(Form);
  popup.SetOwnerBounds(box->BoundsRect());
  auto* items = new TcxCustomInnerListBox(&popup);
  items->SetParent(&popup);
  items->SetBounds(1, 1, 198, 88);
  for (const char* s : {"MP4 video", "MKV video", "AVI video", "DVD folder"}) items->Items()->Add(UTF8ToString(s));
  // Typing in the popup list raises Click, and that is how the picked item reaches the edit.
  items->SetOnClick([&](TObject*) { edit->SetText(items->Items()->Strings(items->ItemIndex())); });
  box->Popup = &popup;
  box->Items = items;
  Pump();

  edit->SetFocus();
  Pump();
  Drv->PressKey(VK_F4);
  Pump();
  ASSERT_TRUE(popup.IsVisible());
  EXPECT_EQ(GetFocus(), items->Handle());
  // Lower case finds "AVI video", so the search ignores case.
  Type("av");
  EXPECT_EQ(items->ItemIndex(), 2);
  EXPECT_EQ(edit->Text(), u"AVI video");
  EXPECT_TRUE(Drv->SaveToPng(popup.Handle(), "dropdown-popup.png"));
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "dropdown-owner.png"));

  // Right of both the drop-down box and its popup, which end at x = 210, yet still on the form.
  const TPoint outside = Form->ClientToScreen({300, 300});
  Drv->Click(outside.X, outside.Y);
  Pump();
  EXPECT_FALSE(popup.IsVisible());
}
