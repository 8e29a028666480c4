/*
 * Tests popup windows opened from an owner control: where they open, who has the focus, what
 * closes them and what the owner form sees meanwhile. The fixture puts two edits on a form that
 * records caption and system key messages, and NewPopup prepares a popup for the first of them
 * without showing it. Tests then act through the headless driver, posted messages or direct calls,
 * and usually call Pump so that queued messages take effect before they check. Popups stay in a
 * list until TearDown frees them. One further test covers the helpers that choose the size grip's
 * corner and the panel's height.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "cxContainerFixture.h"
#include "ui/foundation/zqCommon.h"

namespace {

// Remembers what its caption was told and the system keys that reached it.
class TOwnerForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<int> NcActivates;
  std::vector<WPARAM> SysKeys;

 protected:
  // Records only what reaches the form's own window procedure. A message that is swallowed or
  // blanked earlier leaves no entry, and several tests rely on that to prove it never arrived.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCACTIVATE) NcActivates.push_back(int(Message.WParam));
    if (Message.Msg == WM_SYSKEYDOWN) SysKeys.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
};

// Lets a test end a modal popup through the message queue. Values from WM_APP upwards are free for
// an application's own messages.
constexpr UINT WM_TESTCLOSE = WM_APP + 1;

class TTestPopup : public TcxCustomPopupWindow {
 public:
  using TcxCustomPopupWindow::Deactivate;
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  bool Corrects = false;
  // The owner's area whose left clicks close the popup themselves.
  TRect ClosingArea{};
  std::vector<std::string>* Log = nullptr;
  bool NeedsWorkAreaCorrection() override { return Corrects; }
  // The right and bottom edges do not count, so the empty default area matches no point and a
  // popup has no closing clicks until a test sets one.
  bool IsClosingClick(HWND, UINT, const TPoint& P, TShiftState) override {
    return P.X >= ClosingArea.Left && P.X < ClosingArea.Right && P.Y >= ClosingArea.Top && P.Y < ClosingArea.Bottom;
  }
  // Logs before the base class acts, so the entries stand in the order in which the popups reach
  // this call.
  void DoClosed() override {
    if (Log) Log->push_back("closed " + Label);
    TcxCustomPopupWindow::DoClosed();
  }
  std::string Label;

 protected:
  void WndProc(TMessage& Message) override {
    // Setting the modal result here is what asks the popup to close; the message goes no further.
    if (Message.Msg == WM_TESTCLOSE) return SetModalResult(mrOk);
    TcxCustomPopupWindow::WndProc(Message);
  }
};

class cxContainerPopupTest : public cxContainerFixture {
 protected:
  void SetUp() override {
    cxContainerFixture::SetUp();
    // The base fixture's plain form is replaced by the recording one. Form has to point at the new
    // form, because the base TearDown deletes whatever it holds.
    delete Form;
    Owner = new TOwnerForm(nullptr);
    Form = Owner;
    Form->SetBounds(40, 40, 360, 260);
    Button = new TEdit(Form);
    Button->SetParent(Form);
    Button->SetBounds(10, 10, 150, 24);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 150, 150, 24);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The popups go before the form that holds their owner controls. A test that deletes a popup
    // itself has to take it out of the list first, or it would be deleted twice here.
    for (TTestPopup* p : Popups) delete p;
    cxContainerFixture::TearDown();
  }
  // The owner bounds are the edit's rectangle within the form, which is why the form is set as
  // owner parent. The inner edit is the popup's first control, so tests find it as Controls(0),
  // and it gives the popup something to focus.
  TTestPopup* NewPopup(bool ACaptureFocus, bool AModal, const char* AName = "p") {
    auto* p = new TTestPopup(Button);
    Popups.push_back(p);
    p->Label = AName;
    p->SetCaptureFocus(ACaptureFocus);
    p->SetModalMode(AModal);
    p->SetAdjustable(false);
    p->SetBounds(0, 0, 150, 100);
    p->SetOwnerParent(Form);
    p->SetOwnerBounds(Button->BoundsRect());
    auto* inner = new TEdit(p);
    inner->SetParent(p);
    inner->SetBounds(5, 5, 100, 24);
    return p;
  }
  void ClickAt(TWinControl* AControl, Integer X, Integer Y) {
    // The driver clicks in screen coordinates, while the tests give points within a control.
    const TPoint p = AControl->ClientToScreen({X, Y});
    Drv->Click(p.X, p.Y);
    Pump();
  }

  TOwnerForm* Owner = nullptr;
  TEdit* Button = nullptr;
  TEdit* Other = nullptr;
  std::vector<TTestPopup*> Popups;
};

}  // namespace

TEST_F(cxContainerPopupTest, OpensBesideItsOwnerOnlyWhenTheOwnerShows) {
  TTestPopup* p = NewPopup(true, false);
  // With its owner control hidden the popup does not open at all; the same call works once the
  // control shows again.
  Button->Hide();
  p->Popup(nullptr);
  EXPECT_FALSE(p->IsVisible());
  Button->Show();
  p->Popup(nullptr);
  Pump();
  ASSERT_TRUE(p->IsVisible());
  // Under the edit's window, its frame included.
  EXPECT_EQ(p->BoundsRect().TopLeft(), Owner->ClientToScreen({Button->Left(), Button->Top() + Button->Height()}));
  // The first tab stop takes the focus; the owner form's caption stays active.
  auto* inner = dynamic_cast<TWinControl*>(p->Controls(0));
  ASSERT_TRUE(inner);
  EXPECT_EQ(p->FocusedControl(), inner);
  EXPECT_EQ(GetFocus(), inner->Handle());
  EXPECT_TRUE(p->Focused());
  // An empty record passes too, because without a message the caption was never told to turn
  // inactive.
  EXPECT_TRUE(Owner->NcActivates.empty() || Owner->NcActivates.back() != 0);
  p->CloseUp();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FALSE(p->Visible());
}

TEST_F(cxContainerPopupTest, ModalLoopEndsThroughModalResultWhenCloseQueryAllows) {
  TTestPopup* p = NewPopup(true, true);
  int queries = 0;
  // The first query gives 1 > 1, which refuses the close, and the second gives 2 > 1, which allows
  // it.
  p->SetOnCloseQuery([&](TObject*, bool& CanClose) { CanClose = ++queries > 1; });
  int idle = 0;
  // Popup does not return while the modal loop runs, so the test has to act from inside it, when
  // the queue is idle. Each round posts another close request: the first is refused, the second
  // ends the loop. The limit of ten rounds stops the posting if the popup never closes.
  Drv->SetIdleHandler([&] {
    if (++idle > 10 || !p->IsVisible()) return false;
    // Alt+Enter queued in a modal popup never reaches anybody.
    if (idle == 1) PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, VK_RETURN, 0x20000000);
    PostMessageW(p->Handle(), WM_TESTCLOSE, 0, 0);
    return true;
  });
  p->Popup(nullptr);
  // The handler refers to local variables of this test, so it has to be removed before they go out
  // of scope.
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(queries, 2);
  EXPECT_TRUE(Owner->SysKeys.empty());
}

TEST_F(cxContainerPopupTest, SystemKeysBehindANonModalPopup) {
  struct TCase {
    const char* Name;
    bool CaptureFocus, Modal;
    WPARAM Key;
    bool Passes;
  } cases[] = {
      {"non-capturing, Alt+F4", false, false, VK_F4, true},
      {"non-capturing, Alt+Enter", false, false, VK_RETURN, false},
      {"non-capturing, Alt+Space", false, false, VK_SPACE, false},
      {"non-modal, Alt+Down", true, false, VK_DOWN, true},
      {"non-modal, Alt+Space", true, false, VK_SPACE, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestPopup* p = NewPopup(c.CaptureFocus, c.Modal);
    p->Popup(nullptr);
    Pump();
    // Bit 29 of the last argument is the one Windows sets while Alt is held down.
    PostMessageW(Owner->Handle(), WM_SYSKEYDOWN, c.Key, 0x20000000);
    MSG msg;
    // The message is taken from the queue by hand to see what retrieval makes of it. A key that
    // may not pass is still delivered, but as WM_NULL, so the form would do nothing with it.
    ASSERT_TRUE(PeekMessageW(&msg, Owner->Handle(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, c.Passes ? UINT(WM_SYSKEYDOWN) : UINT(WM_NULL));
    p->CloseUp();
  }
}

// The popup is cut to the part that lies inside the work area. A start left of it or above it
// moves to 0 and the size shrinks by the same amount: from -40 a width of 150 leaves 110, and from
// -20 a height of 100 leaves 80. On the far sides only the size changes: 950 + 74 reaches the
// right edge at 1024, and 600 + 128 the bottom at 728.
TEST_F(cxContainerPopupTest, WorkAreaCorrection) {
  struct TCase {
    const char* Name;
    TPoint Position;
    Integer W, H;
    TPoint Expected;
    Integer ExpectedW, ExpectedH;
  } cases[] = {
      {"fits", {100, 100}, 150, 100, {100, 100}, 150, 100},
      {"taller than the area below", {100, 600}, 150, 300, {100, 600}, 150, 128},
      {"left of the area", {-40, 100}, 150, 100, {0, 100}, 110, 100},
      {"above the area", {100, -20}, 150, 100, {100, 0}, 150, 80},
      {"past the right edge", {950, 100}, 150, 100, {950, 100}, 74, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestPopup* p = NewPopup(true, false);
    p->Corrects = true;
    p->SetBounds(0, 0, c.W, c.H);
    // The call changes the point it is given, so it gets a copy and the table keeps the input.
    TPoint position = c.Position;
    p->CorrectBoundsWithDesktopWorkArea(position);
    EXPECT_EQ(position, c.Expected);
    EXPECT_EQ(p->Width(), c.ExpectedW);
    EXPECT_EQ(p->Height(), c.ExpectedH);
  }
}

TEST_F(cxContainerPopupTest, ClosingTheLastPopupOfAnInactiveFormDrawsItsCaptionInactive) {
  TTestPopup* p = NewPopup(false, false);
  p->Popup(nullptr);
  Pump();
  // Showing another form takes the activation away from the owner form, but the popup does not
  // capture the focus and stays open.
  auto* elsewhere = new TForm(nullptr);
  elsewhere->SetBounds(500, 300, 100, 80);
  elsewhere->Show();
  Pump();
  // Cleared so that the record holds only what closing the popup causes.
  Owner->NcActivates.clear();
  ASSERT_TRUE(p->IsVisible());
  p->CloseUp();
  ASSERT_FALSE(Owner->NcActivates.empty());
  EXPECT_EQ(Owner->NcActivates.back(), 0);
  delete elsewhere;
}

TEST_F(cxContainerPopupTest, ReopeningKeepsTheFocusedControl) {
  TTestPopup* p = NewPopup(true, false);
  auto* second = new TEdit(p);
  second->SetParent(p);
  second->SetBounds(5, 40, 100, 24);
  // The control passed in takes the focus instead of the first tab stop, which would be the edit
  // made by NewPopup.
  p->Popup(second);
  Pump();
  ASSERT_EQ(p->FocusedControl(), second);
  // Switching the capture off while the popup is open neither closes it nor loses its focused
  // control, so switching it back on can return the focus to the same edit.
  p->SetCaptureFocus(false);
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->FocusedControl(), second);
  p->SetCaptureFocus(true);
  EXPECT_EQ(GetFocus(), second->Handle());

  // Closing later gives the owner the focus back; the other message reopens.
  PostMessageW(p->Handle(), cxContainer::CM_CLOSEPOPUPWINDOW, 0, 0);
  // The message is only posted, so nothing has happened until the queue is pumped.
  EXPECT_TRUE(p->IsVisible());
  Pump();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(GetFocus(), Button->Handle());
  PostMessageW(p->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, 0, 0);
  Pump();
  EXPECT_TRUE(p->IsVisible());
  // The popup remembers its focused control even across closing and reopening.
  EXPECT_EQ(GetFocus(), second->Handle());
}

TEST_F(cxContainerPopupTest, OutsideClicks) {
  auto* top = new TForm(nullptr);
  top->SetBounds(600, 300, 150, 100);
  top->Show();
  Pump();
  struct TCase {
    const char* Name;
    bool CaptureFocus;
    std::function<void()> Click;
    bool Closes;
    bool JustClosed;
    bool OtherFocused;
  } cases[] = {
      {"another control of the form", false, [&] { ClickAt(Other, 20, 10); }, true, false, true},
      {"the owner's drop-down area", false, [&] { ClickAt(Button, 140, 10); }, true, true, false},
      {"the owner outside that area", false, [&] { ClickAt(Button, 20, 10); }, true, false, false},
      {"inside the popup", false, [&] { ClickAt(Popups.back(), 130, 80); }, false, false, false},
      {"the form's caption", false,
       [&] {
         // A negative client coordinate lies above the client area, which is where the form has
         // its caption.
         const TPoint p = Form->ClientToScreen({100, -10});
         Drv->Click(p.X, p.Y);
         Pump();
       },
       true, false, false},
      // Not the mouse rule: the capturing popup's deactivation closes it.
      {"another top-level window, capturing", true, [&] { ClickAt(top, 20, 20); }, true, false, false},
      {"another top-level window, not capturing", false, [&] { ClickAt(top, 20, 20); }, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Earlier cases may have moved the focus or the activation elsewhere, so each case starts
    // again from the owner.
    Button->SetFocus();
    Pump();
    TTestPopup* p = NewPopup(c.CaptureFocus, false);
    // The area covers the last 20 of the edit's 150 pixels, from 130 up to 150. The click at 140
    // falls inside it and the one at 20 does not.
    const TPoint area = Button->ClientToScreen({130, 0});
    p->ClosingArea = Rect(area.X, area.Y, area.X + 20, area.Y + 24);
    p->Popup(nullptr);
    Pump();
    ASSERT_TRUE(p->IsVisible());
    // The click on the popup itself looks up Popups.back() only now, so it finds the popup that
    // was just made for this case.
    c.Click();
    EXPECT_EQ(!p->IsVisible(), c.Closes);
    // Reading JustClosed also resets it: the first call returns the flag and a second returns
    // false. A further read before these two lines would spoil the check.
    EXPECT_EQ(p->JustClosed(), c.JustClosed);
    EXPECT_FALSE(p->JustClosed());
    EXPECT_EQ(GetFocus() == Other->Handle(), c.OtherFocused);
    // Some cases leave the popup open, and it must not still be there when the next one starts.
    p->CloseUp();
  }
  delete top;
}

// An owner inside a form placed in another form (as a child form in its
// frame): a click into a sibling form of that frame closes the popup and
// reaches the sibling.
TEST_F(cxContainerPopupTest, AClickIntoASiblingChildFormClosesThePopup) {
  auto* frame = new TForm(nullptr);
  frame->SetBounds(420, 80, 400, 300);
  auto* child = new TForm(frame);
  child->SetParent(frame);
  child->SetBounds(0, 0, 190, 120);
  auto* sibling = new TForm(frame);
  sibling->SetParent(frame);
  sibling->SetBounds(200, 0, 190, 120);
  auto* owner = new TEdit(child);
  owner->SetParent(child);
  owner->SetBounds(5, 5, 120, 24);
  auto* target = new TEdit(sibling);
  target->SetParent(sibling);
  target->SetBounds(5, 5, 120, 24);
  frame->Show();
  child->Show();
  sibling->Show();
  Pump();
  owner->SetFocus();
  Pump();
  // Built by hand because NewPopup always uses the fixture's form and edit. Here the owner parent
  // has to be the child form, since the owner's bounds are relative to that form.
  auto* p = new TTestPopup(owner);
  Popups.push_back(p);
  p->SetCaptureFocus(false);
  p->SetModalMode(false);
  p->SetAdjustable(false);
  p->SetBounds(0, 0, 100, 60);
  p->SetOwnerParent(child);
  p->SetOwnerBounds(owner->BoundsRect());
  p->Popup(nullptr);
  Pump();
  ASSERT_TRUE(p->IsVisible());
  ClickAt(target, 20, 10);
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(GetFocus(), target->Handle());
  p->CloseUp();
  delete frame;
}

TEST_F(cxContainerPopupTest, OwnerWindowEventsClosePopups) {
  std::vector<std::string> log;
  TTestPopup* first = NewPopup(false, false, "first");
  TTestPopup* second = NewPopup(false, false, "second");
  first->Log = second->Log = &log;
  // A popup of another owner, opened first, stays.
  auto* third = new TTestPopup(Other);
  Popups.push_back(third);
  third->SetCaptureFocus(false);
  third->SetModalMode(false);
  third->SetBounds(0, 0, 50, 50);
  third->Popup(nullptr);
  first->Popup(nullptr);
  second->Popup(nullptr);
  Pump();
  // Hides the window through the system and not through the control, so the popups have to notice
  // the window event itself.
  ShowWindow(Button->Handle(), SW_HIDE);
  Pump();
  // They close in reverse order of opening: first opened before second, so second goes first.
  EXPECT_EQ(log, (std::vector<std::string>{"closed second", "closed first"}));
  EXPECT_TRUE(third->IsVisible());

  // The application losing the activation closes what does not capture the
  // focus and leaves the owner forms' captions inactive.
  Owner->NcActivates.clear();
  Drv->ActivateApp(false);
  Pump();
  EXPECT_FALSE(third->IsVisible());
  ASSERT_FALSE(Owner->NcActivates.empty());
  EXPECT_EQ(Owner->NcActivates.back(), 0);
}

TEST_F(cxContainerPopupTest, ClosingWindowsClosesPopups) {
  // Closing the owner form takes its non-capturing popup with it.
  TTestPopup* list = NewPopup(false, false);
  list->Popup(nullptr);
  Pump();
  SendMessageW(Owner->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(list->IsVisible());
  // Closing hid the owner form, and the next part needs it on screen again.
  Form->Show();
  Pump();

  // Closing a focus-capturing popup's own window closes it and passes the
  // close on to the owner's form.
  TTestPopup* dialog = NewPopup(true, false);
  dialog->Popup(nullptr);
  Pump();
  ASSERT_TRUE(dialog->IsVisible());
  SendMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(Owner->Visible());

  // A popup whose window goes while it is open is closed first.
  Form->Show();
  Pump();
  TTestPopup* gone = NewPopup(false, false);
  gone->Popup(nullptr);
  Pump();
  // Destroys the window behind the popup object's back; the object itself lives on and TearDown
  // frees it.
  DestroyWindow(gone->Handle());
  EXPECT_FALSE(gone->IsVisible());
  EXPECT_FALSE(Application->Terminated());

  // One that was told so ends the application with its window.
  TTestPopup* last = NewPopup(false, false);
  last->SetTerminateOnDestroy(true);
  last->Popup(nullptr);
  Pump();
  DestroyWindow(last->Handle());
  EXPECT_FALSE(last->IsVisible());
  EXPECT_TRUE(Application->Terminated());
  // The terminated state belongs to the global Application, so it has to be cleared before another
  // test runs.
  Application->ResetForTests();
}

TEST_F(cxContainerPopupTest, PopupParentIsTheOwnerFormOnlyWhileCapturingTheFocus) {
  TTestPopup* p = NewPopup(true, false);
  p->Popup(nullptr);
  Pump();
  EXPECT_EQ(p->PopupParent(), Owner);
  // The popup parent follows the capture setting even while the popup is open, and neither change
  // closes it.
  p->SetCaptureFocus(false);
  Pump();
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->PopupParent(), nullptr);
  p->SetCaptureFocus(true);
  Pump();
  EXPECT_EQ(p->PopupParent(), Owner);
  // Freed while open, it only leaves the open list: nobody hears of a closing.
  int closed = 0;
  p->SetOnClosed([&](TObject*) { ++closed; });
  // The popup is deleted here, so it leaves the list first to keep TearDown from deleting it
  // again.
  Popups.erase(std::find(Popups.begin(), Popups.end(), p));
  delete p;
  EXPECT_FALSE(cxContainer::HasOpenedPopups());
  EXPECT_EQ(closed, 0);
}

TEST_F(cxContainerPopupTest, ActivationTheLibraryCausesIsNotReported) {
  int activations = 0;
  // Set after the form was shown in SetUp, so the first activation is not counted.
  Owner->SetOnActivate([&](TObject*) { ++activations; });
  TTestPopup* p = NewPopup(true, false);
  p->Popup(nullptr);
  Pump();
  ASSERT_EQ(GetActiveWindow(), p->Handle());
  // Closing gives the activation back to the form without telling it.
  p->CloseUp();
  Pump();
  EXPECT_EQ(GetActiveWindow(), Owner->Handle());
  EXPECT_EQ(activations, 0);
}

TEST_F(cxContainerPopupTest, OwnerCaptionStaysActiveWhileItsPopupsAreOpen) {
  Button->SetFocus();
  TTestPopup* first = NewPopup(false, false);
  TTestPopup* second = NewPopup(false, false);
  first->Popup(nullptr);
  second->Popup(nullptr);
  Pump();
  // The window procedure is compared before and after to show that swallowing the message leaves
  // the form's own procedure in place.
  const LONG_PTR before = GetWindowLongPtr(Owner->Handle(), GWLP_WNDPROC);
  Owner->NcActivates.clear();
  // The answer 1 comes without the form's procedure being reached, so its record stays empty and
  // the caption is never redrawn as inactive.
  EXPECT_EQ(SendMessageW(Owner->Handle(), WM_NCACTIVATE, FALSE, 0), 1);
  EXPECT_TRUE(Owner->NcActivates.empty());
  EXPECT_EQ(GetWindowLongPtr(Owner->Handle(), GWLP_WNDPROC), before);
  // Once swallowed, the form's own procedure answers the next one.
  first->CloseUp();
  second->CloseUp();
  Owner->NcActivates.clear();
  SendMessageW(Owner->Handle(), WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(Owner->NcActivates, std::vector<int>{0});
}

// A popup opened from inside another one: the older one losing the
// activation to it stays open, and so does the newer one.
TEST_F(cxContainerPopupTest, DeactivationTowardsANewerPopupKeepsBothOpen) {
  TTestPopup* outer = NewPopup(true, false, "outer");
  outer->Popup(nullptr);
  Pump();
  auto* outerEdit = dynamic_cast<TWinControl*>(outer->Controls(0));
  ASSERT_TRUE(outerEdit);
  // The owner control is the edit inside the outer popup, and that is what makes this popup a
  // nested one.
  auto* inner = new TTestPopup(outerEdit);
  Popups.push_back(inner);
  inner->SetModalMode(false);
  inner->SetAdjustable(false);
  inner->SetBounds(0, 0, 80, 60);
  inner->SetOwnerParent(outer);
  inner->SetOwnerBounds(outerEdit->BoundsRect());
  inner->Popup(nullptr);
  Pump();
  ASSERT_TRUE(outer->IsVisible());
  ASSERT_TRUE(inner->IsVisible());
  ASSERT_EQ(GetActiveWindow(), inner->Handle());
  // Called directly while the newer popup is the active window, so the older one sees the
  // activation go to a popup opened from it and stays.
  outer->Deactivate();
  EXPECT_TRUE(outer->IsVisible());
  EXPECT_TRUE(inner->IsVisible());
  // Towards a window that is no popup, both close.
  SetActiveWindow(Owner->Handle());
  outer->Deactivate();
  EXPECT_FALSE(outer->IsVisible());
  EXPECT_FALSE(inner->IsVisible());
}

TEST(zqCommon, GripCornerAndHitTest) {
  // The grip sits at the corner pointing away from the owner. In the first case the popup starts
  // at the owner's bottom, 120, and extends to 250, past the owner's right edge at 200, so the
  // corner is the bottom right one.
  struct TCase {
    TRect Owner, Popup;
    TzqCorner Corner;
    Integer HitTest;
  } cases[] = {
      {Rect(100, 100, 200, 120), Rect(100, 120, 250, 220), coBottomRight, HTBOTTOMRIGHT},
      {Rect(100, 300, 200, 320), Rect(100, 200, 250, 300), coTopRight, HTTOPRIGHT},
      {Rect(300, 100, 400, 120), Rect(150, 120, 300, 220), coBottomLeft, HTBOTTOMLEFT},
      {Rect(300, 300, 400, 320), Rect(150, 200, 300, 300), coTopLeft, HTTOPLEFT},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(zqCommon::GetSizeGripCorner(c.Owner, c.Popup), c.Corner);
    EXPECT_EQ(zqCommon::CornerToHitTest(c.Corner), c.HitTest);
  }
  const Integer size = GetSystemMetrics(SM_CYSIZE), scroll = GetSystemMetrics(SM_CYHSCROLL);
  // The height is the larger of size + 1 and scroll + 3. With a size of 18 and a scroll of 17, 19
  // < 18 fails and the result is 20; with a size of 22 it holds and the result is 23.
  EXPECT_EQ(zqCommon::GetDropDownGripPanelHeight(), scroll + 2 < size ? size + 1 : scroll + 3);
}

// Escape while the popup holds the mouse (a drag inside it) only lets the mouse
// go; the next one is the form's. Keys the popup has no use for reach the
// owner form's shortcuts.
TEST_F(cxContainerPopupTest, EscapeFirstReleasesTheCaptureAndShortcutsReachTheOwnerForm) {
  TTestPopup* p = NewPopup(true, false);
  std::vector<WORD> popupKeys;
  p->SetOnKeyDown([&](TObject*, WORD& Key, TShiftState) { popupKeys.push_back(Key); });
  std::vector<WPARAM> ownerShortcuts;
  Owner->SetOnShortCut([&](TMessage& Message, bool& Handled) {
    ownerShortcuts.push_back(Message.WParam);
    // Only F9 is reported as handled. Any other key offered here goes on to the popup, so Escape
    // can still reach its key handler.
    Handled = Message.WParam == VK_F9;
  });
  p->Popup(nullptr);
  Pump();
  ASSERT_TRUE(p->IsVisible());
  // Stands in for a drag in progress, without any mouse movement.
  SetCapture(p->Handle());
  ASSERT_TRUE(p->HasCapture());

  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(p->HasCapture());
  EXPECT_TRUE(p->IsVisible());
  EXPECT_TRUE(popupKeys.empty());

  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(popupKeys, std::vector<WORD>{VK_ESCAPE});

  Drv->PressKey(VK_F9);
  Pump();
  // Searches for F9 instead of comparing the whole record, because the handler may be offered
  // other keys as well.
  EXPECT_NE(std::find(ownerShortcuts.begin(), ownerShortcuts.end(), WPARAM(VK_F9)), ownerShortcuts.end());
  EXPECT_EQ(std::count(popupKeys.begin(), popupKeys.end(), WORD(VK_F9)), 0);  // taken as a shortcut
}
