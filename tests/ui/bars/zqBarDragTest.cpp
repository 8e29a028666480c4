/*
 * Drags toolbar links and commands with simulated mouse and keys and checks the drag state, the
 * insertion mark, the cursor and the resulting link order. A drag handles input in a loop of its
 * own, so a test cannot act between calls; it hands over a script of steps that the driver's idle
 * handler runs one by one while the loop waits. The steps see the drag through the manager's drag
 * info, and the checks after the script see what the drop or cancel left behind. The button state
 * is shared between the steps, the drag helpers and the teardown, so that a press is paired with a
 * release however the script ends. The free functions near the end compare pixels and save a
 * picture for the test of the mark's shape.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ConverterBarsFixture.h"
#include "core/Utf.h"
#include "core/Clock.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarSubMenu.h"

namespace {

using TDragStep = std::function<void()>;

// The converter's window with one more toolbar, "One Two | Three Four", while
// its manager customizes; links are dragged with the mouse and keys as a user
// drags them, each step of a script running when the drag waits for input.
class LinkDrag : public ConverterBarsTest {
 protected:
  // The second group has to be set and laid out before customizing starts, because the tests take
  // their screen points from the rectangles of the finished layout.
  void SetUp() override {
    ConverterBarsTest::SetUp();
    Bar = AddToolbar(u"Drag", {u"One", u"Two", u"Three", u"Four"});
    Links()->Items(2)->SetBeginGroup(true);
    Application->ProcessMessages();
    Manager->Customizing(true);
  }
  // Puts the input back to rest before customizing ends. The idle handler goes first, since a
  // handler may hold references to locals of a test that has already returned; the button is
  // released only if a press is still open.
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    if (ButtonDown) Drv->ReleaseButton();
    Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
    Manager->Customizing(false);
    zqBar::SharedDesignController()->ClearSelection();
    ConverterBarsTest::TearDown();
  }
  TzqBarItemLinks* Links() { return Bar->ItemLinks(); }
  TzqBarItemLink* Link(const char16_t* ACaption) { return LinkIn(Links(), ACaption); }
  // Answers the first link with the caption, or nullptr if there is none. After a copy two links
  // share a caption, so a test that needs the second one has to go by index.
  static TzqBarItemLink* LinkIn(TzqBarItemLinks* ALinks, const char16_t* ACaption) {
    for (Integer i = 0; i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Caption() == ACaption) return ALinks->Items(i);
    return nullptr;
  }
  TzqBarControl* W() { return Window(Bar); }
  TzqBarDragInfo* Info() { return Manager->DragInfo(); }
  // The links of a list in order, "|" in front of one that begins a group.
  static std::string Order(TzqBarItemLinks* ALinks) {
    // The group mark is joined to the caption without a space: four links with the third beginning
    // a group give "One Two |Three Four".
    std::string r;
    for (Integer i = 0; i < ALinks->Count(); ++i) {
      if (!r.empty()) r += ' ';
      if (ALinks->Items(i)->BeginGroup()) r += '|';
      r += std::string(StringToUTF8(ALinks->Items(i)->Caption()));
    }
    return r;
  }
  // The screen point at AFraction across the link, halfway down.
  static TPoint At(TzqBarItemLink* ALink, double AFraction) {
    // The fraction picks the half of the link a drop refers to. For a link 40 pixels wide, 0.2
    // lands 8 pixels from its left edge, in the first half, and 0.8 lands 32 pixels in, in the
    // second. The link must be laid out in a bar, and a null link is not handled.
    const TRect r = ALink->ItemRect();
    auto* bar = static_cast<TCustomzqBarControl*>(ALink->BarControl());
    return bar->ClientToScreen(TPoint{r.Left + Integer(double(r.Width()) * AFraction), (r.Top + r.Bottom) / 2});
  }
  // Keeps a copy of the point, so the step may run after the caller's variable is gone.
  TDragStep MoveTo(const TPoint& P) {
    return [this, P] { Drv->MoveMouse(P.X, P.Y); };
  }
  // The point is worked out while the script is being built, not when the step runs. For a link in
  // a menu that opens only during the drag, a step has to be written as a lambda that asks for the
  // position itself.
  TDragStep MoveTo(TzqBarItemLink* ALink, double AFraction) { return MoveTo(At(ALink, AFraction)); }
  // Clears the flag along with the release, so neither the end of a drag nor the teardown releases
  // the same press a second time.
  TDragStep Drop() {
    return [this] {
      ButtonDown = false;
      Drv->ReleaseButton();
    };
  }
  TDragStep Key(uint8_t AKey, bool ADown) {
    return [this, AKey, ADown] { ADown ? Drv->KeyDown(AKey) : Drv->KeyUp(AKey); };
  }
  // Compares the state and the mark at the moment the step runs. The trace text tells which step
  // of a script failed, as many of them share these two lines.
  TDragStep Expect(TzqBarDraggingState AState, bool AMark, const char* AWhere) {
    return [this, AState, AMark, AWhere] {
      SCOPED_TRACE(AWhere);
      EXPECT_EQ(AState, Info()->DraggingState());
      EXPECT_EQ(AMark, Info()->DragLineVisible());
    };
  }
  // Presses on the link and moves the mouse past the drag distance, which
  // starts the drag; the steps then run one at a time whenever it waits for
  // input. A script that ends while the button is still down lets it go.
  // Answers the number of steps run.
  size_t Drag(const TPoint& AFrom, std::vector<TDragStep> ASteps) {
    // Moves the test clock on, so that time lies between this press and any earlier one.
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AFrom.X, AFrom.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    ButtonDown = true;
    Application->ProcessMessages();
    size_t next = 0;
    // Returning true tells the waiting loop that a step has produced something to handle; false
    // says there is nothing left to do. The handler refers to the locals of this call, which is
    // why it is taken away again before returning.
    Drv->SetIdleHandler([&] {
      if (next < ASteps.size()) {
        ASteps[next++]();
        return true;
      }
      if (!ButtonDown) return false;
      Drop()();
      return true;
    });
    // Six pixels are enough to start the drag. Its loop runs inside the message processing that
    // follows, so the script has been worked through by the time that call returns.
    Drv->MoveMouse(AFrom.X + 6, AFrom.Y);
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
    // The button is still down here if the drag never started, or if it ended by Esc or a lost
    // capture. By now no drag is running, so this release drops nothing.
    if (ButtonDown) Drop()();
    Application->ProcessMessages();
    return next;
  }
  size_t Drag(TzqBarItemLink* ALink, std::vector<TDragStep> ASteps) { return Drag(At(ALink, 0.5), std::move(ASteps)); }
  // Drags a command without a link, as the customization form's command
  // list starts it: the button is down on the form, the steps run one at a
  // time whenever the drag waits for input. Answers the number run.
  size_t DragCommand(TzqBarItem* ACommand, std::vector<TDragStep> ASteps) {
    const TPoint start = Form->ClientToScreen(TPoint{400, 320});
    Drv->MoveMouse(start.X, start.Y);
    Application->ProcessMessages();
    Drv->PressButton();
    ButtonDown = true;
    Application->ProcessMessages();
    size_t next = 0;
    // Unlike the handler for link drags, this one does not let the button go when the script runs
    // out, so a script should end in a drop or a cancel.
    Drv->SetIdleHandler([&] {
      if (next >= ASteps.size()) return false;
      ASteps[next++]();
      return true;
    });
    // Returns once the drag is over. The null stands for the missing link: there is nothing to
    // move or remove, only a command to insert.
    Manager->RunItemDrag(ACommand, nullptr);
    Drv->SetIdleHandler(nullptr);
    Application->ProcessMessages();
    return next;
  }

  TzqBar* Bar = nullptr;
  // True while a simulated press has not been released yet.
  bool ButtonDown = false;
};

TEST_F(LinkDrag, APressAndAShortMoveStartNothingALongerOneStartsOneDragThatEscEndsUnchanged) {
  const TPoint from = At(Link(u"Two"), 0.5);
  Drv->MoveMouse(from.X, from.Y);
  Application->ProcessMessages();
  Drv->PressButton();
  ButtonDown = true;
  Application->ProcessMessages();
  // Counts how often something waits for input, which happens once a drag loop runs. Should the
  // short move start a drag after all, Esc ends it, and the count shows it instead of the test
  // hanging.
  int waits = 0;
  Drv->SetIdleHandler([&] {
    ++waits;
    Drv->KeyDown(VK_ESCAPE);
    return true;
  });
  // Within half the drag distance the press stays a press.
  Drv->MoveMouse(from.X + 1, from.Y);
  Application->ProcessMessages();
  EXPECT_EQ(0, waits);
  EXPECT_FALSE(Info()->IsRunning());
  EXPECT_TRUE(W()->DragDown());
  Drv->SetIdleHandler(nullptr);

  const std::string before = Order(Links());
  const size_t steps =
      Drag(from, {
                     [&] {
                       EXPECT_TRUE(Info()->IsRunning());
                       EXPECT_EQ(Form->Handle(), GetCapture());
                       EXPECT_EQ(Link(u"Two"), Manager->DraggedItemLink());
                       EXPECT_EQ(Link(u"Two")->Item(), Manager->DraggedItem());
                       Drv->MoveMouse(At(Link(u"Four"), 0.8).X, At(Link(u"Four"), 0.8).Y);
                     },
                     [&] {
                       // The cursor numbers go with the states throughout these tests: 1041 with a
                       // move, 1042 with a copy and 1043 where no drop is possible.
                       EXPECT_TRUE(Manager->IsDragging());
                       EXPECT_EQ(dsDrag, Info()->DraggingState());
                       EXPECT_EQ(Screen->Cursors(1041), Drv->Cursor());
                       EXPECT_TRUE(zqBar::SharedDesignController()->FDesignStates.Contains(dsKeyAlreadyProcessed));
                       Drv->KeyDown(VK_ESCAPE);
                     },
                 });
  // The checks inside the steps count only if the steps ran. Two confirms that the drag started,
  // waited twice, and ended with the Esc of the second step.
  EXPECT_EQ(2u, steps);
  Drv->KeyUp(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(before, Order(Links()));
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_FALSE(Info()->IsRunning());
  EXPECT_FALSE(Info()->DragLineVisible());
  EXPECT_EQ(nullptr, Manager->DraggedItemLink());
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_FALSE(zqBar::SharedDesignController()->FDesignStates.Contains(dsKeyAlreadyProcessed));
  EXPECT_EQ(Screen->Cursors(Screen->Cursor()), Drv->Cursor());
}

TEST_F(LinkDrag, APlaceThatLeavesTheLinkWhereItIsShowsNoMark) {
  // "One Two | Three Four"; the drag starts in the dragged link's second half.
  struct TCase {
    const char16_t* Dragged;
    const char16_t* Over;
    double Fraction;
    TzqBarDraggingState State;
    const char* Name;
  } cases[] = {
      {u"Two", u"Two", 0.2, dsBeginGroup, "onto itself, first half"},
      {u"Two", u"Two", 0.8, dsBeginGroup, "onto itself, second half"},
      {u"Two", u"One", 0.8, dsBeginGroup, "second half of the previous link"},
      {u"Two", u"One", 0.2, dsDrag, "first half of the previous link"},
      {u"One", u"Two", 0.2, dsBeginGroup, "first half of the next link"},
      {u"Two", u"Three", 0.2, dsDrag, "first half of the next link across a separator"},
      {u"Three", u"Two", 0.8, dsDrag, "second half of the previous link across its own separator"},
      {u"Three", u"Four", 0.2, dsBeginGroup, "first half of the next link after its separator"},
      {u"Two", u"Four", 0.8, dsDrag, "a link further on"},
  };
  // Each case cancels with Esc, so the next one starts from the same order. A separator decides
  // cases that look alike: Two dropped before Three keeps its place in the sequence but changes
  // groups, which is a move, while Two dropped after One changes nothing.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool unchanged = false;
    Drag(Link(c.Dragged), {MoveTo(Link(c.Over), c.Fraction), [&] {
                             unchanged = Info()->IsPositionUnchanged();
                             Drv->KeyDown(VK_ESCAPE);
                           }});
    Drv->KeyUp(VK_ESCAPE);
    Application->ProcessMessages();
    // The state for an unchanged place and the drag info's own answer have to agree in every row
    // of the table.
    EXPECT_EQ(c.State == dsBeginGroup, unchanged);
    EXPECT_EQ("One Two |Three Four", Order(Links()));
  }
  // The states themselves, with the mark shown only where the link would move.
  Drag(Link(u"Two"), {MoveTo(Link(u"One"), 0.8), Expect(dsBeginGroup, false, "after One"), MoveTo(Link(u"One"), 0.2),
                      Expect(dsDrag, true, "before One"), MoveTo(Link(u"Two"), 0.5),
                      Expect(dsBeginGroup, false, "onto itself"), Key(VK_ESCAPE, true)});
  Drv->KeyUp(VK_ESCAPE);
  Application->ProcessMessages();
}

// Moving right puts a separator in front of the link and moving left takes it away, provided the
// mouse went far enough: 4 pixels count, 3 do not. A move in the direction of what the link
// already has changes nothing.
TEST_F(LinkDrag, ADropOnItselfSwitchesTheSeparatorByTheDirectionOfTheMove) {
  struct TCase {
    bool BeginGroup;
    Integer Dx;  // from where the drag started
    bool Result;
  } cases[] = {
      {false, 5, true},   {true, -5, false}, {false, 3, false}, {true, -3, true},
      {false, -5, false}, {true, 5, true},   {false, 4, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.BeginGroup << ", moved " << c.Dx);
    Link(u"Two")->SetBeginGroup(c.BeginGroup);
    Application->ProcessMessages();
    // The drag starts 6 pixels right of the press.
    TPoint start = At(Link(u"Two"), 0.5);
    // The distance counts from where the drag began, not from the press. With a press at x 100 the
    // drag starts at 106, so a distance of 4 ends at 110 and one of -5 at 101.
    start.X += 6;
    Drag(At(Link(u"Two"), 0.5),
         {MoveTo(TPoint{start.X + c.Dx, start.Y}), Expect(dsBeginGroup, false, "itself"), Drop()});
    EXPECT_EQ(c.Result, Link(u"Two")->BeginGroup());
    EXPECT_EQ(4, Links()->Count());
    // The bar is laid out again with the separator it now has, or without it.
    Integer separator = -1;
    EXPECT_EQ(c.Result, W()->ViewInfo()->IsAssociatedWithSeparator(Link(u"Two")->Control(), separator));
  }
}

TEST_F(LinkDrag, CtrlCopiesAndReleasingItMovesAgain) {
  Drag(Link(u"One"), {MoveTo(Link(u"Four"), 0.8), Expect(dsDrag, true, "moving"), Key(VK_CONTROL, true),
                      Expect(dsCopy, true, "Ctrl down"), [&] { EXPECT_EQ(Screen->Cursors(1042), Drv->Cursor()); },
                      Key(VK_CONTROL, false), Expect(dsDrag, true, "Ctrl up"), Key(VK_CONTROL, true), Drop()});
  // The script dropped with Ctrl still down, which made it a copy. Without this release the next
  // drag would copy as well.
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ("One Two |Three Four One", Order(Links()));
  // The copy has a control of its own; sharing one would tie both links to the same place on the
  // bar.
  EXPECT_NE(Links()->Items(0)->Control(), Links()->Items(4)->Control());
  // The copy is the new selection, alongside what was selected.
  EXPECT_TRUE(zqBar::SharedDesignController()->IsSelected(Links()->Items(4)));

  // Without Ctrl the link moves; the mark of this drag shows although the last one ended in a drop.
  Drag(Links()->Items(0), {MoveTo(Link(u"Three"), 0.8), Expect(dsDrag, true, "after Three"), Drop()});
  // The link was picked by index because two links are now called One. The copy at the end stays
  // where it is.
  EXPECT_EQ("Two |Three One Four One", Order(Links()));
  EXPECT_TRUE(Manager->Modified());
}

TEST_F(LinkDrag, ADropOutsideEveryBarOrOnABarThatRefusesRemovesTheLink) {
  // Makes this toolbar refuse links, which the second case relies on.
  Tools->SetAllowCustomizing(false);
  struct TCase {
    const char* Name;
    std::function<TPoint()> Where;
    const char16_t* Dragged;
    std::string Result;
  } cases[] = {
      {"the form's empty client area",
       [&] {
         return Form->ClientToScreen(TPoint{400, 300});
       },
       u"Three", "One Two |Four"},
      {"a toolbar that does not allow customizing", [&] { return At(Tools->ItemLinks()->Items(1), 0.5); }, u"One",
       "Two |Four"},
      {"no window at all",
       [&] {
         return TPoint{1010, 700};
       },
       u"Two", "Four"},
  };
  // The cases build on each other, as each one removes a link for good. Three began the second
  // group, and when it goes Four takes the separator over; once Two is gone as well, Four is first
  // in the list and shows none.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer tools = Tools->ItemLinks()->Count();
    Drag(Link(c.Dragged), {MoveTo(c.Where()), Expect(dsNoDrop, false, c.Name),
                           [&] {
                             EXPECT_EQ(Screen->Cursors(1043), Drv->Cursor());
                             EXPECT_EQ(nullptr, Info()->DragOverItemLink());
                           },
                           Drop()});
    EXPECT_EQ(c.Result, Order(Links()));
    // The refusing toolbar must not have taken the link that was dropped on it.
    EXPECT_EQ(tools, Tools->ItemLinks()->Count());
  }
}

TEST_F(LinkDrag, AnEmptyBarTakesTheLinkWithTheMarkAtItsStart) {
  TzqBar* empty = AddToolbar(u"Empty", {});
  TzqBarControl* target = Window(empty);
  ASSERT_NE(nullptr, target);
  ASSERT_TRUE(IsWindowVisible(target->Handle()));
  const TRect client = target->ClientRect();
  // The point is 3 pixels from the right edge on purpose: with no link to stand beside, the mark
  // still belongs at the start and is measured by the whole client area.
  Drag(Link(u"Four"), {MoveTo(target->ClientToScreen(TPoint{client.Right - 3, client.Bottom / 2})),
                       Expect(dsDrag, true, "over the empty bar"),
                       [&] {
                         EXPECT_EQ(target, Info()->DragOverBarControl());
                         EXPECT_TRUE(Info()->DragLineFirstPart());
                         EXPECT_EQ(client, Info()->DragLineRect());
                       },
                       Drop()});
  EXPECT_EQ("One Two |Three", Order(Links()));
  EXPECT_EQ("Four", Order(empty->ItemLinks()));
}

TEST_F(LinkDrag, TheTwoHalvesOfASeparator) {
  Integer separator = -1;
  ASSERT_TRUE(W()->ViewInfo()->IsAssociatedWithSeparator(Link(u"Three")->Control(), separator));
  const TRect s = W()->ViewInfo()->GetSeparatorInfo(separator).Bounds;
  // Both halves need room, because the test aims at the last pixel column of the separator and
  // later at its first.
  ASSERT_GE(s.Width(), 4);
  const Integer y = (s.Top + s.Bottom) / 2;
  // The second half: the new link begins the group and takes the separator; the mark stands at the start of Three.
  Drag(Link(u"One"), {MoveTo(W()->ClientToScreen(TPoint{s.Right - 1, y})), Expect(dsDrag, true, "second half"),
                      [&] {
                        EXPECT_TRUE(Info()->DragOverBeginGroup());
                        EXPECT_TRUE(Info()->DragLineFirstPart());
                        EXPECT_EQ(Link(u"Three")->ItemRect(), Info()->DragLineRect());
                      },
                      Drop()});
  // One now begins the group and Three no longer does, so there is still a single separator, in
  // front of the newcomer.
  EXPECT_EQ("Two |One Three Four", Order(Links()));

  // The first half: the end of the previous group, the mark at the end of the link before.
  Link(u"Three")->SetBeginGroup(true);
  Link(u"One")->SetBeginGroup(false);
  Application->ProcessMessages();
  // The second part needs the separator back in front of Three, and only there. Its bounds are
  // read again below, since the links have changed places.
  ASSERT_EQ("Two One |Three Four", Order(Links()));
  ASSERT_TRUE(W()->ViewInfo()->IsAssociatedWithSeparator(Link(u"Three")->Control(), separator));
  const TRect s2 = W()->ViewInfo()->GetSeparatorInfo(separator).Bounds;
  Drag(Link(u"Two"),
       {MoveTo(W()->ClientToScreen(TPoint{s2.Left, (s2.Top + s2.Bottom) / 2})), Expect(dsDrag, true, "first half"),
        [&] {
          // Over either half the drag reports a place at a group's beginning. What tells them
          // apart is the part flag: false puts the mark at the end of the link before, and the
          // drop leaves the separator with Three.
          EXPECT_TRUE(Info()->DragOverBeginGroup());
          EXPECT_FALSE(Info()->DragLineFirstPart());
          EXPECT_EQ(Link(u"One")->ItemRect(), Info()->DragLineRect());
        },
        Drop()});
  EXPECT_EQ("One Two |Three Four", Order(Links()));
}

TEST_F(LinkDrag, ACommandDraggedWithoutALinkIsCopiedWhereItIsDroppedAndNowhereElse) {
  // As the customization form's command list starts it: a command, no link.
  TzqBarItem* command = Link(u"Three")->Item();
  struct TCase {
    const char* Name;
    std::function<TPoint()> Where;
    TzqBarDraggingState State;
    std::string Result;
  } cases[] = {
      {"after Two", [&] { return At(Link(u"Two"), 0.8); }, dsCopy, "One Two Three |Three Four"},
      {"outside every bar",
       [&] {
         return Form->ClientToScreen(TPoint{400, 300});
       },
       dsNoDrop, "One Two Three |Three Four"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Three steps run means the drag lasted until its drop. The mark is expected only with the
    // copy state. The second case starts from the first one's result and must leave it alone: a
    // command dropped outside adds nothing, and there is no link to remove.
    EXPECT_EQ(3u, DragCommand(command, {MoveTo(c.Where()), Expect(c.State, c.State == dsCopy, c.Name), Drop()}));
    EXPECT_EQ(c.Result, Order(Links()));
    EXPECT_FALSE(Info()->IsRunning());
  }
}

TEST_F(LinkDrag, ACommandDroppedOnTheFreeEndOfARowLandsAtThatRowsEnd) {
  // The big buttons' toolbar takes its whole row, most of it free.
  TzqBarItem* command = Link(u"Three")->Item();
  TzqBarItemLinks* tools = Tools->ItemLinks();
  const Integer count = tools->Count();
  TzqBarControl* w = Window(Tools);
  const TRect last = tools->VisibleItems(tools->VisibleItemCount() - 1)->ItemRect();
  // The drop point lies 30 pixels behind the last visible link, so more than 60 free pixels keep
  // it well inside the bar and clear of any link.
  ASSERT_GT(w->ClientWidth() - last.Right, 60);
  const TPoint where = w->ClientToScreen(TPoint{last.Right + 30, w->ClientHeight() / 2});
  EXPECT_EQ(3u, DragCommand(command, {MoveTo(where), Expect(dsCopy, true, "row end"), Drop()}));
  // Stops here if nothing was added, since the next line reads the entry at the old count, which
  // exists only after an insertion.
  ASSERT_EQ(count + 1, tools->Count());
  EXPECT_EQ(command, tools->Items(count)->Item());
}

TEST_F(LinkDrag, ALostCaptureEndsTheDragWithoutADrop) {
  Drag(Link(u"One"), {MoveTo(Link(u"Four"), 0.8), Expect(dsDrag, true, "moving"),
                      [&] {
                        // The posted message has no effect of its own; it gives the waiting loop
                        // something to wake up for, so that it can notice the lost capture. The
                        // step after this one must never run.
                        ReleaseCapture();
                        PostMessage(Form->Handle(), WM_NULL, 0, 0);
                      },
                      [&] { ADD_FAILURE() << "the drag went on without its capture"; }});
  EXPECT_FALSE(Info()->IsRunning());
  EXPECT_FALSE(Info()->DragLineVisible());
  EXPECT_EQ("One Two |Three Four", Order(Links()));
}

TEST_F(LinkDrag, ALinkFreedWhileItsWindowSelectsItLeavesNoSelectionBehind) {
  TzqBarItemLink* two = Link(u"Two");
  W()->SetSelectedItemControl(two->Control());
  ASSERT_EQ(two, W()->SelectedLink());
  // Inside a batch the window is not laid out again; taking the item away
  // frees the link after its control, which the customizing window would
  // otherwise keep selected for a control made again.
  Manager->BeginUpdate();
  // The link is freed by this call, so the pointer must not be used afterwards. The selection has
  // to be empty already inside the batch, before a new layout could clear it as a side effect.
  two->SetItem(nullptr);
  EXPECT_EQ(nullptr, W()->SelectedLink());
  EXPECT_EQ(nullptr, W()->SelectedItemControl());
  Manager->EndUpdate();
  EXPECT_EQ("One |Three Four", Order(Links()));
}

// The two offsets differ, so an answer with the axes swapped would not pass.
TEST_F(LinkDrag, ALinkGivesAScreenPointRelativeToItsRectangle) {
  TzqBarItemLink* three = Link(u"Three");
  const TRect r = three->ItemRect();
  const TPoint p = W()->ClientToScreen(TPoint{r.Left + 3, r.Top + 2});
  EXPECT_EQ((TPoint{3, 2}), three->ScreenToItem(p));
}

// The pixels of a rectangle of a window, as its device context holds them.
std::vector<COLORREF> PixelsOf(HWND AWnd, const TRect& R) {
  std::vector<COLORREF> r;
  HDC dc = GetDC(AWnd);
  // Goes row by row, with the right and bottom edges left out, so the pixel at x, y of the
  // rectangle has the index y * width + x.
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) r.push_back(GetPixel(dc, x, y));
  ReleaseDC(AWnd, dc);
  return r;
}

// '#' where two pictures of R differ.
std::vector<std::string> Difference(const std::vector<COLORREF>& A, const std::vector<COLORREF>& B, const TRect& R) {
  std::vector<std::string> rows;
  for (Integer y = 0; y < R.Height(); ++y) {
    std::string row;
    for (Integer x = 0; x < R.Width(); ++x) {
      // Both pictures must have been taken of a rectangle of this size. With a width of 10, column
      // 4 of row 2 is entry 24.
      const size_t i = size_t(y) * size_t(R.Width()) + size_t(x);
      row += A[i] != B[i] ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// Two saved surfaces laid over one another into one picture of the screen rectangle.
bool SaveSurfacesToPng(const std::vector<THeadlessDriver::TSurface>& ASurfaces, const TRect& AArea,
                       const std::string& AFileName) {
  const Integer w = AArea.Width(), h = AArea.Height();
  // Places that no surface covers stay an opaque grey.
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF808080u);
  // Later surfaces overwrite earlier ones, so a menu has to come after the form it lies over.
  for (const auto& s : ASurfaces)
    for (Integer y = 0; y < s.Rect.Height(); ++y)
      for (Integer x = 0; x < s.Rect.Width(); ++x) {
        // Turns a surface pixel into one of the picture: with an area starting at 40, 40 the
        // screen point 50, 60 becomes 10, 20. Whatever falls outside the area is skipped.
        const Integer sx = s.Rect.Left + x - AArea.Left, sy = s.Rect.Top + y - AArea.Top;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        pixels[size_t(sy) * size_t(w) + size_t(sx)] =
            0xFF000000u | s.Pixels[size_t(y) * size_t(s.Rect.Width()) + size_t(x)];
      }
  std::vector<unsigned char> png;
  if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
  std::ofstream out(AFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // A file that could not be opened leaves the stream in a failed state, which makes the answer
  // false.
  return bool(out);
}

TEST_F(LinkDrag, TheMarkIsAnIBeamThatDrawingAgainErases) {
  TzqBarItemLink* task = Menu->ItemLinks()->Items(1);
  std::vector<THeadlessDriver::TSurface> picture;
  // Filled by one step and read by the next, so it has to live outside the script.
  TzqBarSubMenuControl* menu = nullptr;
  TzqBarItemLink* settings = LinkIn(Tools->ItemLinks(), u"   Settings    ");
  ASSERT_NE(nullptr, settings);
  TzqBarControl* tools = Window(Tools);
  Drag(Link(u"One"),
       {
           MoveTo(settings, 0.2),
           Expect(dsDrag, true, "before Settings"),
           [&] {
             // The mark stands at the start of Settings, across the toolbar's row.
             const TRect r = settings->ItemRect();
             EXPECT_EQ(r, Info()->DragLineRect());
             EXPECT_TRUE(Info()->DragLineFirstPart());
             EXPECT_FALSE(Info()->DragOverVerticalDirection());
             const TRect area{r.Left - 2, r.Top, r.Left + 8, r.Bottom};
             const std::vector<COLORREF> shown = PixelsOf(tools->Handle(), area);
             picture.push_back(*Drv->SurfaceOf(Form->Handle()));
             // Drawing is its own inverse: the first call removes the mark and the second brings
             // it back. The mark must be visible again before the drag goes on, or its next
             // drawing would leave traces instead of erasing.
             Info()->DrawDragLine();
             const std::vector<COLORREF> erased = PixelsOf(tools->Handle(), area);
             Info()->DrawDragLine();
             EXPECT_EQ(shown, PixelsOf(tools->Handle(), area));
             // An I-beam 6 pixels wide with a stem of two.
             std::vector<std::string> expected;
             expected.push_back("..######..");
             expected.push_back("...####...");
             // The stem fills the rows between two at the top and two at the bottom, so a link 22
             // pixels high has 18 of them. The area starts 2 pixels left of the link, which puts
             // the mark's six columns at the link's left edge.
             for (Integer y = 2; y < r.Height() - 2; ++y) expected.push_back("....##....");
             expected.push_back("...####...");
             expected.push_back("..######..");
             EXPECT_EQ(expected, Difference(shown, erased, area));
           },
           // Over a sub-item of the menu bar its menu opens; across the menu the mark runs vertically.
           MoveTo(task, 0.5),
           [&] {
             auto* control = dynamic_cast<TzqBarSubItemControl*>(task->Control());
             // A failed assertion leaves only this step, not the test, so the next step has to
             // check the menu again.
             ASSERT_NE(nullptr, control);
             menu = control->SubMenu();
             ASSERT_NE(nullptr, menu);
             EXPECT_TRUE(IsWindowVisible(menu->Handle()));
             TzqBarItemLink* split = menu->ItemLinks()->Items(1);
             // Two pixels below the entry's top is its first half, so the mark is expected at the
             // top edge. The position can be asked for now because the menu is open.
             Drv->MoveMouse(At(split, 0.5).X, menu->ClientToScreen(TPoint{0, split->ItemRect().Top + 2}).Y);
           },
           [&] {
             ASSERT_NE(nullptr, menu);
             EXPECT_EQ(menu, Info()->DragOverBarControl());
             EXPECT_TRUE(Info()->DragLineVisible());
             EXPECT_TRUE(Info()->DragOverVerticalDirection());
             TzqBarItemLink* split = menu->ItemLinks()->Items(1);
             EXPECT_EQ(split->ItemRect(), Info()->DragLineRect());
             const TRect r = split->ItemRect();
             const TRect area{r.Left, r.Top - 2, r.Right, r.Top + 8};
             const std::vector<COLORREF> shown = PixelsOf(menu->Handle(), area);
             picture.push_back(*Drv->SurfaceOf(menu->Handle()));
             Info()->DrawDragLine();
             const std::vector<COLORREF> erased = PixelsOf(menu->Handle(), area);
             Info()->DrawDragLine();
             EXPECT_EQ(shown, PixelsOf(menu->Handle(), area));
             const Integer w = r.Width();
             const std::string none(size_t(w), '.'), all(size_t(w), '#');
             const std::string ends = "#" + std::string(size_t(w - 2), '.') + "#";
             const std::string inner = "##" + std::string(size_t(w - 4), '.') + "##";
             // The same I-beam lying on its side: six rows from the entry's top edge, with two
             // untouched rows above and below. For a width of 8 the outer rows read "#......#" and
             // the ones next to the stem "##....##".
             EXPECT_EQ((std::vector<std::string>{none, none, ends, inner, all, all, inner, ends, none, none}),
                       Difference(shown, erased, area));
             Drv->KeyDown(VK_ESCAPE);
           },
       });
  Drv->KeyUp(VK_ESCAPE);
  Application->ProcessMessages();
  // Both pictures must be there, the form first and the menu second, which is the order they are
  // laid over one another.
  ASSERT_EQ(2u, picture.size());
  EXPECT_TRUE(SaveSurfacesToPng(picture, TRect{40, 40, 560, 260}, "bars-drag-mark.png"));
}

TEST_F(LinkDrag, AClosingMenuKeepsItsWindowWhileItsLinkIsDragged) {
  // While customizing, a click on a sub-item opens its menu.
  TzqBarItemLink* file = Menu->ItemLinks()->Items(0);
  TzqBarItemLink* task = Menu->ItemLinks()->Items(1);
  const TPoint p = At(file, 0.5);
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  auto* fileControl = dynamic_cast<TzqBarSubItemControl*>(file->Control());
  ASSERT_NE(nullptr, fileControl);
  TzqBarSubMenuControl* menu = fileControl->SubMenu();
  ASSERT_NE(nullptr, menu);
  // The window handle is noted while the menu is open, because closing it takes the menu control
  // away from its sub-item.
  HWND menuWnd = menu->Handle();
  TzqBarItemLinks* entries = menu->ItemLinks();
  TzqBarItemLink* exit = LinkIn(entries, u"Exit");
  ASSERT_NE(nullptr, exit);
  HWND kept = nullptr;
  TzqBarSubMenuControl* taskMenu = nullptr;
  // Moving over the other sub-item closes the menu the drag came from. Its window has to outlive
  // it until the drag ends, although it is hidden at once.
  Drag(exit, {MoveTo(task, 0.5),
              [&] {
                // The menu closed: its window stays, hidden, with the drag.
                kept = Info()->DraggingItemLinkParentHandle();
                EXPECT_EQ(menuWnd, kept);
                EXPECT_TRUE(IsWindow(kept));
                EXPECT_FALSE(IsWindowVisible(kept));
                EXPECT_EQ(nullptr, fileControl->SubMenu());
                // Into the menu that opened instead, before its second entry.
                taskMenu = static_cast<TzqBarSubItemControl*>(task->Control())->SubMenu();
                ASSERT_NE(nullptr, taskMenu);
                const TRect split = taskMenu->ItemLinks()->Items(1)->ItemRect();
                const TPoint p = taskMenu->ClientToScreen(TPoint{(split.Left + split.Right) / 2, split.Top + 2});
                Drv->MoveMouse(p.X, p.Y);
              },
              Expect(dsDrag, true, "in the other menu"), Drop()});
  // The window was kept during the drag and destroyed with its end, and the drag info no longer
  // refers to it.
  EXPECT_NE(nullptr, kept);
  EXPECT_FALSE(IsWindow(kept));
  EXPECT_EQ(nullptr, Info()->DraggingItemLinkParentHandle());
  // The result is read from the sub-items' own lists, which do not depend on a menu being open.
  TzqBarItemLinks* fileLinks = static_cast<TzqBarSubItem*>(file->Item())->ItemLinks();
  TzqBarItemLinks* taskLinks = static_cast<TzqBarSubItem*>(task->Item())->ItemLinks();
  EXPECT_EQ(nullptr, LinkIn(fileLinks, u"Exit"));
  ASSERT_NE(nullptr, LinkIn(taskLinks, u"Exit"));
  // Dropped on the first half of the entry at index 1, the link takes that index and the entry
  // moves on to 2.
  EXPECT_EQ(1, LinkIn(taskLinks, u"Exit")->Index());
}

}  // namespace
