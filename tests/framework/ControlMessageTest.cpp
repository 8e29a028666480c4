// The message path of controls: numbers, window procedures and their
// replacement, reflection of notifications, recreation, focus and tab order,
// dialog keys, graphic children, mouse enter and leave, context popups,
// painting, drag and drop, and controls freed by their own handlers.

#include "core/Exceptions.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

// Every test gets its own borderless form at (100, 100), kept as Form and not yet shown, and a Log
// for its handlers to write to. A test adds controls, sets handlers, shows the form, sends
// messages or drives input through Drv, pumps, and compares Log with the expected order. TearDown
// in the base class deletes the form, so a test frees only what it makes without an owner or wants
// gone earlier.
class ControlMessages : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    Form = new TForm(Application);
    // With poDesigned and no border the client area starts exactly at (100, 100). Tests that
    // compute screen positions rely on this: client point (15, 15) is screen point (115, 115).
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 400, 300);
  }
  // The form owns the control even when another control is its parent, so deleting the form frees
  // it wherever it sits. T_ is the top; T is already taken by the type.
  template <class T>
  T* Add(Integer L, Integer T_, Integer W, Integer H, TWinControl* Parent = nullptr) {
    auto* c = new T(Form);
    c->SetBounds(L, T_, W, H);
    c->SetParent(Parent ? Parent : Form);
    return c;
  }
  // Pumping here lets the messages that showing causes run before the test goes on, so a test can
  // clear Log afterwards and start from a settled form.
  void ShowForm() {
    Form->Show();
    Pump();
  }
  TForm* Form = nullptr;
  std::vector<std::string> Log;
};

// The CN_ numbers are the Windows message plus a base of 0xBC00: WM_COMMAND is 0x0111, so
// CN_COMMAND is 0xBD11, and WM_KEYDOWN, 0x0100, gives 0xBD00. A new CN_ row can be worked out the
// same way.
TEST_F(ControlMessages, FrameworkMessagesHaveTheirNumbers) {
  const std::pair<UINT, UINT> numbers[] = {
      {CM_ACTIVATE, 0xB000},
      {CM_DEACTIVATE, 0xB001},
      {CM_CANCELMODE, 0xB004},
      {CM_DIALOGCHAR, 0xB006},
      {CM_FOCUSCHANGED, 0xB007},
      {CM_PARENTFONTCHANGED, 0xB008},
      {CM_PARENTCOLORCHANGED, 0xB009},
      {CM_VISIBLECHANGED, 0xB00B},
      {CM_ENABLEDCHANGED, 0xB00C},
      {CM_COLORCHANGED, 0xB00D},
      {CM_FONTCHANGED, 0xB00E},
      {CM_CURSORCHANGED, 0xB00F},
      {CM_CTL3DCHANGED, 0xB010},
      {CM_TEXTCHANGED, 0xB012},
      {CM_MOUSEENTER, 0xB013},
      {CM_MOUSELEAVE, 0xB014},
      {CM_BUTTONPRESSED, 0xB018},
      {CM_SHOWINGCHANGED, 0xB019},
      {CM_ENTER, 0xB01A},
      {CM_DESIGNHITTEST, 0xB01C},
      {CM_RELEASE, 0xB021},
      {CM_SYSCOLORCHANGE, 0xB024},
      {CM_WININICHANGE, 0xB025},
      {CM_HINTSHOW, 0xB030},
      {CM_RECREATEWND, 0xB033},
      {CM_INVALIDATE, 0xB034},
      {CM_BIDIMODECHANGED, 0xB03C},
      {CM_PARENTBIDIMODECHANGED, 0xB03D},
      {CM_GESTURE, 0xB054},
      {CN_DRAWITEM, 0xBC2B},
      {CN_MEASUREITEM, 0xBC2C},
      {CN_NOTIFY, 0xBC4E},
      {CN_KEYDOWN, 0xBD00},
      {CN_KEYUP, 0xBD01},
      {CN_CHAR, 0xBD02},
      {CN_SYSKEYDOWN, 0xBD04},
      {CN_COMMAND, 0xBD11},
      {CN_HSCROLL, 0xBD14},
      {CN_VSCROLL, 0xBD15},
      {CN_CTLCOLOREDIT, 0xBD33},
      {CN_CTLCOLORBTN, 0xBD35},
      {CN_CTLCOLORSCROLLBAR, 0xBD37},
      {CN_CTLCOLORSTATIC, 0xBD38},
  };
  // The hex number printed on failure names the row, as the loop has no other trace.
  for (auto [actual, expected] : numbers) EXPECT_EQ(actual, expected) << std::hex << expected;
}

TEST_F(ControlMessages, AReplacedWindowProcSeesMessagesFirstAndPassesThemOn) {
  auto* panel = Add<TTestPanel>(10, 10, 100, 50);
  // Taken before the replacement, since the new procedure forwards to it; read afterwards it would
  // be the replacement itself.
  TWndMethod old = panel->WindowProc();
  std::vector<UINT> seen;
  panel->SetWindowProc([&](TMessage& m) {
    seen.push_back(m.Msg);
    // This message is answered without calling old, which shows that a replacement can keep a
    // message from the control. All others go on, so the caption set below still arrives.
    if (m.Msg == WM_USER + 7) {
      m.Result = 42;
      return;
    }
    old(m);
  });
  EXPECT_EQ(panel->Perform(WM_USER + 7, 0, 0), 42);
  panel->SetCaption(u"Hello");
  EXPECT_EQ(panel->Caption(), u"Hello");
  ShowForm();
  // messages from the window manager take the same path
  SendMessage(panel->Handle(), WM_USER + 7, 0, 0);
  // One of the two came from Perform, before the form was shown, and the other from SendMessage to
  // the window.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_USER + 7), 2);
  EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(CM_TEXTCHANGED)), seen.end());
  // The procedure refers to seen and old, which end with this body, while the panel lives on until
  // TearDown and still gets messages there. It has to be taken off first.
  panel->SetWindowProc(old);
}

namespace {
// Keeps each reflected message, in order, and answers 7, a value the form's own handling would not
// be expected to give. Seeing 7 come back from a message sent to the form proves that the child's
// answer was passed on.
class TReflectTarget : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<UINT> Got;

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg >= CN_BASE && m.Msg < CN_BASE + 0x1000) {
      Got.push_back(m.Msg);
      m.Result = 7;
      return;
    }
    // Whatever is not reflected must still reach the base class, or the control would lose its
    // ordinary behaviour.
    TCustomControl::Dispatch(m);
  }
};
}  // namespace

// Each message goes to the form with the child's window in lParam. The form finds the control by
// that window and hands it the message under its CN_ number, so WM_HSCROLL arrives as CN_HSCROLL.
TEST_F(ControlMessages, NotificationsToTheParentComeBackToTheChildReflected) {
  auto* child = Add<TReflectTarget>(0, 0, 50, 20);
  ShowForm();
  HWND c = child->Handle();
  EXPECT_EQ(SendMessage(Form->Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(c)), 7);
  EXPECT_EQ(SendMessage(Form->Handle(), WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(c)), 7);
  EXPECT_EQ(SendMessage(Form->Handle(), WM_HSCROLL, 0, reinterpret_cast<LPARAM>(c)), 7);
  EXPECT_EQ(child->Got, (std::vector<UINT>{CN_COMMAND, CN_CTLCOLORSTATIC, CN_HSCROLL}));
  // a notification from a window that is no control goes to the default handling
  EXPECT_EQ(SendMessage(Form->Handle(), WM_COMMAND, 0, 0), 0);
}

TEST_F(ControlMessages, RecreatingTheWindowKeepsTheControlsState) {
  auto* outer = Add<TTestPanel>(10, 10, 200, 100);
  auto* inner = Add<TTestButton>(5, 5, 60, 20, outer);
  outer->SetCaption(u"Kept");
  ShowForm();
  inner->SetFocus();
  // Both old handles are noted because recreating the outer window takes the inner one with it,
  // and the test checks that neither window is left.
  HWND oldOuter = outer->Handle(), oldInner = inner->Handle();
  outer->RecreateWnd();
  EXPECT_NE(outer->Handle(), oldOuter);
  EXPECT_FALSE(IsWindow(oldOuter));
  EXPECT_FALSE(IsWindow(oldInner));
  EXPECT_EQ(outer->Caption(), u"Kept");
  EXPECT_EQ(FindControl(outer->Handle()), outer);
  EXPECT_EQ(GetParent(inner->Handle()), outer->Handle());
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
  TRect r;
  GetWindowRect(inner->Handle(), &r);
  // The button lies at (5, 5) in a panel at (10, 10) on a form at (100, 100), so its left and top
  // are 115. Its size of 60 by 20 puts the right edge at 175 and the bottom at 135.
  EXPECT_EQ(r, Rect(100 + 15, 100 + 15, 100 + 75, 100 + 35));
}

TEST_F(ControlMessages, VisibilityAndEnablingReachTheWindow) {
  auto* panel = Add<TTestPanel>(10, 10, 100, 50);
  ShowForm();
  panel->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(panel->Handle()));
  EXPECT_FALSE(panel->Showing());
  panel->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(panel->Handle()));
  panel->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(panel->Handle()));
  // a control made while the form is shown gets its window at once
  auto* late = Add<TTestPanel>(0, 0, 10, 10, panel);
  // The parent panel is disabled by now. That keeps its child's window neither from being made nor
  // from being visible.
  EXPECT_TRUE(late->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(late->Handle()));
}

TEST_F(ControlMessages, FocusMovesWithExitAndEnterAlongTheParentChain) {
  auto* left = Add<TTestPanel>(0, 0, 100, 100);
  auto* right = Add<TTestPanel>(200, 0, 100, 100);
  auto* a = Add<TTestButton>(5, 5, 50, 20, left);
  auto* b = Add<TTestButton>(5, 5, 50, 20, right);
  for (TWinControl* c : std::initializer_list<TWinControl*>{left, right, a, b}) {
    // The name is copied into each handler, because n is gone when the handlers run.
    std::string n = c == left ? "left" : c == right ? "right" : c == a ? "a" : "b";
    c->SetOnEnter([this, n](TObject*) { Log.push_back("enter " + n); });
    c->SetOnExit([this, n](TObject*) { Log.push_back("exit " + n); });
  }
  ShowForm();
  // The panels are no tab stops, so the first button, a, gets the focus when the form is shown.
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(Screen->ActiveControl(), a);
  // Drops the enter events that showing the form caused, leaving just those of the move to b.
  Log.clear();
  b->SetFocus();
  // Exits run from the control outwards and enters from the outside in. Both panels sit on the
  // form, so each side of the move has two steps.
  EXPECT_EQ(Log, (std::vector<std::string>{"exit a", "exit left", "enter right", "enter b"}));
  EXPECT_EQ(Form->ActiveControl(), b);
  a->SetEnabled(false);
  EXPECT_FALSE(a->CanFocus());
  // Setting the focus to a control that cannot take it raises an exception rather than being
  // ignored; CanFocus is the way to ask beforehand.
  EXPECT_THROW(a->SetFocus(), EInvalidOperation);
}

TEST_F(ControlMessages, TabMovesThroughTabStopsInTabOrderAndSkipsWhatCannotFocus) {
  auto* one = Add<TTestButton>(0, 0, 50, 20);
  auto* two = Add<TTestButton>(0, 30, 50, 20);
  auto* three = Add<TTestButton>(0, 60, 50, 20);
  auto* notStop = Add<TTestPanel>(0, 90, 50, 20);
  // Putting three at 0 pushes the others back by one, so the order becomes three, one, two, and
  // three has the focus when the form is shown.
  three->SetTabOrder(0);
  EXPECT_EQ(three->TabOrder(), 0);
  EXPECT_EQ(one->TabOrder(), 1);
  ShowForm();
  EXPECT_TRUE(three->Focused());
  std::vector<TWinControl*> order;
  for (int i = 0; i < 4; ++i) {
    Drv->PressKey(VK_TAB);
    // Each Tab is handled before the active control is read; otherwise the loop would note the
    // same control again.
    Pump();
    order.push_back(Form->ActiveControl());
  }
  // Starting at three, four Tabs give one, two, three and, after wrapping round, one again. The
  // panel is passed over, since it is no tab stop.
  EXPECT_EQ(order, (std::vector<TWinControl*>{one, two, three, one}));
  // The focus is on one here, so going backwards leads to three, the first in the order.
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_TAB);
  Drv->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(three->Focused());
  two->SetVisible(false);
  // The search starts after one, finds two hidden and the panel no tab stop, and wraps round to
  // three.
  Form->SelectNext(one, true, true);
  EXPECT_TRUE(three->Focused());
  (void)notStop;
}

// The next-control message moves the focus as a dialog's does: to the next
// or previous tab stop, or, with lParam set, to the window wParam names.
TEST_F(ControlMessages, TheNextControlMessageMovesTheFocusInTabOrderOrToTheNamedControl) {
  auto* one = Add<TTestButton>(0, 0, 50, 20);
  auto* two = Add<TTestButton>(0, 30, 50, 20);
  auto* three = Add<TTestButton>(0, 60, 50, 20);
  ShowForm();
  one->SetFocus();
  // The rows build on each other, as each starts from the focus the one before left. From one,
  // three steps forward give two, three and one; a wParam of 1 steps back to three; the last row
  // names two by its window. Reordering them changes the expected controls.
  struct TCase {
    WPARAM W;
    LPARAM L;
    TWinControl* Focused;
  } cases[] = {
      {0, 0, two}, {0, 0, three}, {0, 0, one}, {1, 0, three}, {reinterpret_cast<WPARAM>(two->Handle()), 1, two}};
  for (const TCase& c : cases) {
    // The row's index is its distance from the start of the array, which works only because c is a
    // reference into cases and not a copy.
    SCOPED_TRACE(std::to_string(&c - cases));
    PostMessage(Form->Handle(), WM_NEXTDLGCTL, c.W, c.L);
    Pump();
    EXPECT_TRUE(c.Focused->Focused());
  }
}

// The focus is on a panel that handles neither key, so Return and Escape can reach the buttons
// only as dialog keys. TTestButton then checks its Default or Cancel flag and clicks itself.
TEST_F(ControlMessages, ReturnAndEscapeGoToTheDefaultAndCancelButtons) {
  auto* panel = Add<TTestPanel>(0, 0, 100, 50);
  panel->SetTabStop(true);
  auto* ok = Add<TTestButton>(0, 100, 50, 20);
  auto* cancel = Add<TTestButton>(60, 100, 50, 20);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  ok->SetOnClick([this](TObject*) { Log.push_back("ok"); });
  cancel->SetOnClick([this](TObject*) { Log.push_back("cancel"); });
  ShowForm();
  panel->SetFocus();
  Drv->PressKey(VK_RETURN);
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"ok", "cancel"}));
}

namespace {
// A control that takes arrows and Return itself, as an editor does.
class TArrowTaker : public TCustomControl {
 public:
  explicit TArrowTaker(TComponent* o) : TCustomControl(o) { SetTabStop(true); }

 protected:
  // The answer tells the dialog handling to leave arrows and all other keys to this control.
  // Without it Return would click the default button and Down could move the focus.
  void WMGetDlgCode(TMessage& m) override { m.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
};
}  // namespace

TEST_F(ControlMessages, AControlThatWantsKeysGetsThemInsteadOfTheDialog) {
  auto* taker = Add<TArrowTaker>(0, 0, 100, 50);
  auto* ok = Add<TTestButton>(0, 100, 50, 20);
  ok->SetDefault(true);
  ok->SetOnClick([this](TObject*) { Log.push_back("ok"); });
  taker->SetOnKeyDown([this](TObject*, WORD& k, TShiftState) { Log.push_back("key " + std::to_string(k)); });
  ShowForm();
  taker->SetFocus();
  Drv->PressKey(VK_RETURN);
  Drv->PressKey(VK_DOWN);
  Pump();
  // Return is 13 and Down is 40. The missing "ok" shows that the default button was not clicked,
  // and the focus check below that the arrow did not move on.
  EXPECT_EQ(Log, (std::vector<std::string>{"key 13", "key 40"}));
  EXPECT_TRUE(taker->Focused());
}

TEST_F(ControlMessages, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
  auto* panel = Add<TTestPanel>(0, 0, 100, 50);
  panel->SetTabStop(true);
  panel->SetOnKeyDown([this](TObject*, WORD& k, TShiftState) { Log.push_back("panel " + std::to_string(k)); });
  Form->SetOnKeyDown([this](TObject*, WORD& k, TShiftState) {
    Log.push_back("form " + std::to_string(k));
    // A key set to 0 counts as handled and goes no further, so 'A', 65, never reaches the panel
    // while 'B', 66, does.
    if (k == 'A') k = 0;
  });
  ShowForm();
  panel->SetFocus();
  Drv->PressKey('B');
  Pump();
  // Until KeyPreview is set the form's handler stays silent, even though it is already assigned.
  EXPECT_EQ(Log, std::vector<std::string>{"panel 66"});
  Log.clear();
  Form->SetKeyPreview(true);
  Drv->PressKey('A');
  Drv->PressKey('B');
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"form 65", "form 66", "panel 66"}));
}

// A graphic control has no window of its own, so its clicks, its coordinates and its hold on the
// mouse all have to come through its parent's window.
TEST_F(ControlMessages, AGraphicControlGetsItsClicksAndKeepsTheMouseWhilePressed) {
  auto* label = new TTestLabel(Form);
  label->SetBounds(20, 20, 40, 16);
  label->SetParent(Form);
  label->SetOnClick([this](TObject*) { Log.push_back("click"); });
  label->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
    Log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  });
  ShowForm();
  ClickAt(label, 3, 4);
  // The position is counted from the label's own corner: the label is at (20, 20), and a click at
  // (23, 24) on the form is logged as 3,4.
  EXPECT_EQ(Log, (std::vector<std::string>{"down 3,4", "click"}));
  // pressed on the label and released outside: no click
  Log.clear();
  TPoint p = label->ClientToScreen({5, 5});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Pump();
  // The label holds the mouse while the button is down, so it hears of the release even when that
  // happens elsewhere.
  EXPECT_TRUE(label->MouseCapture());
  // This is far outside the label, which is only 40 by 16.
  Drv->MoveMouse(p.X + 200, p.Y + 100);
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(label->MouseCapture());
  EXPECT_EQ(Log, std::vector<std::string>{"down 5,5"});
  EXPECT_GT(label->Paints, 0);
}

TEST_F(ControlMessages, TheMouseEntersAndLeavesControlsAndTheirParentsHear) {
  auto* panel = Add<TTestPanel>(0, 0, 200, 100);
  auto* label = new TTestLabel(Form);
  label->SetBounds(10, 10, 50, 20);
  label->SetParent(panel);
  // The name is taken by reference but copied into both handlers, which outlive this call.
  auto track = [this](TControl* c, const std::string& n) {
    c->SetOnMouseEnter([this, n](TObject*) { Log.push_back("enter " + n); });
    c->SetOnMouseLeave([this, n](TObject*) { Log.push_back("leave " + n); });
  };
  track(panel, "panel");
  track(label, "label");
  ShowForm();
  // MoveTo pumps after every move, so each position is seen by itself. With the moves merely
  // queued, a stop in between might go unnoticed.
  MoveTo(panel, 150, 50);
  MoveTo(label, 5, 5);
  MoveTo(panel, 150, 60);
  MoveTo(Form, 300, 200);
  // Going onto the label makes the panel log a leave, and coming back an enter, although the label
  // lies within the panel. Just one control at a time counts as having the mouse.
  EXPECT_EQ(Log, (std::vector<std::string>{"enter panel", "leave panel", "enter label", "leave label", "enter panel",
                                           "leave panel"}));
}

TEST_F(ControlMessages, ARightClickOrTheMenuKeyAsksForAContextPopup) {
  auto* panel = Add<TTestPanel>(0, 0, 200, 100);
  panel->SetTabStop(true);
  std::vector<TPoint> asked;
  panel->SetOnContextPopup([&](TObject*, TPoint p, bool& handled) {
    asked.push_back(p);
    // Marking it as handled ends the request here, so no parent is asked.
    handled = true;
  });
  ShowForm();
  ClickAt(panel, 30, 40, mbRight);
  panel->SetFocus();
  Drv->PressKey(VK_APPS);
  Pump();
  // A right click gives the position within the control. The menu key has no position and gives
  // (-1, -1), which a handler must not take for a real point.
  EXPECT_EQ(asked, (std::vector<TPoint>{{30, 40}, {-1, -1}}));
}

TEST_F(ControlMessages, OnePressOfTheMenuKeyAsksEachControlUpTheChainOnce) {
  auto* outer = Add<TTestPanel>(0, 0, 300, 200);
  auto* inner = Add<TTestPanel>(10, 10, 200, 100, outer);
  auto* leaf = Add<TTestPanel>(10, 10, 100, 50, inner);
  leaf->SetTabStop(true);
  for (const auto& entry :
       {std::pair<TControl*, const char*>{leaf, "leaf"}, {inner, "inner"}, {outer, "outer"}, {Form, "form"}}) {
    const char* name = entry.second;
    // No handler sets the handled flag, so the request climbs from the leaf to the form. Each name
    // may appear only once, even though several windows lie in the chain.
    entry.first->SetOnContextPopup([this, name](TObject*, TPoint, bool&) { Log.push_back(name); });
  }
  ShowForm();
  leaf->SetFocus();
  Drv->PressKey(VK_APPS);
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"leaf", "inner", "outer", "form"}));
  Log.clear();
  // the same for a right click: the parents hear of it once each
  ClickAt(leaf, 5, 5, mbRight);
  EXPECT_EQ(Log, (std::vector<std::string>{"leaf", "inner", "outer", "form"}));
}

TEST_F(ControlMessages, APopupMenuOpensForTheControlAndItsShortcutsWorkFromTheKeyboard) {
  auto* panel = Add<TTestPanel>(0, 0, 200, 100);
  panel->SetTabStop(true);
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"&Remove");
  // The shortcut works while the menu is closed: it is found through the focused panel's
  // PopupMenu, and Ctrl+K runs the item without opening anything.
  item->SetShortCut(ShortCut('K', {ssCtrl}));
  item->SetOnClick([this](TObject*) { Log.push_back("remove"); });
  menu->Items()->Add(item);
  menu->SetOnPopup([this](TObject*) { Log.push_back("popup"); });
  panel->SetPopupMenu(menu);
  ShowForm();
  panel->SetFocus();
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('K');
  Drv->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Log, std::vector<std::string>{"remove"});
  // the menu's own loop is ended by the first idle moment
  Drv->SetIdleHandler([] { return EndMenu() != FALSE; });
  ClickAt(panel, 30, 40, mbRight);
  // Taken off at once, or any later idle moment would go on trying to close a menu.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"remove", "popup"}));
  EXPECT_EQ(menu->PopupComponent(), panel);
  // The point is kept in screen coordinates. The panel is at the corner of a form at (100, 100),
  // so (30, 40) becomes (130, 140).
  EXPECT_EQ(menu->PopupPoint(), panel->ClientToScreen({30, 40}));
  // The form would free the menu anyway; deleting it early shows that the panel drops its
  // reference instead of keeping a dead pointer.
  delete menu;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(ControlMessages, AControlFollowsItsActionAndItsClickRunsIt) {
  auto* button = Add<TTestButton>(10, 10, 60, 20);
  auto* action = new TAction(Form);
  action->SetCaption(u"&Convert");
  action->SetHint(u"Converts the files");
  action->SetOnExecute([this](TObject*) { Log.push_back("execute"); });
  // Linking copies the caption and hint at once, and later changes to the action follow through
  // the link.
  button->SetAction(action);
  EXPECT_EQ(button->Caption(), u"&Convert");
  EXPECT_EQ(button->Hint(), u"Converts the files");
  ShowForm();
  ClickAt(button, 5, 5);
  EXPECT_EQ(Log, std::vector<std::string>{"execute"});
  // The component that set off the action is known only while the action runs, so nothing is left
  // once the click is over.
  EXPECT_EQ(action->ActionComponent(), nullptr);
  action->SetCaption(u"Stop");
  action->SetEnabled(false);
  EXPECT_EQ(button->Caption(), u"Stop");
  EXPECT_FALSE(button->Enabled());
  // the action's update runs when the program idles
  bool convertible = true;
  // The handler reads convertible by reference, so it must not outlive this body; deleting the
  // action further down sees to that.
  action->SetOnUpdate([&](TObject* a) { static_cast<TAction*>(a)->SetEnabled(convertible); });
  // HandleMessage waits when the queue is empty. The idle handler posts an empty message to end
  // that wait, and so the test does not hang.
  Drv->SetIdleHandler([this] { return PostMessage(Form->Handle(), WM_NULL, 0, 0) != FALSE; });
  Pump();
  // Pump has emptied the queue, so this call finds nothing to do, counts as idle and runs the
  // action's update. The button was disabled before and is now enabled through it.
  Application->HandleMessage();
  EXPECT_TRUE(button->Enabled());
  convertible = false;
  Pump();
  Application->HandleMessage();
  EXPECT_FALSE(button->Enabled());
  // Left in place, it would post another message at every idle moment.
  Drv->SetIdleHandler(nullptr);
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
}

TEST_F(ControlMessages, PaintingReachesTheControlAndItsGraphicChildren) {
  auto* panel = Add<TTestPanel>(0, 0, 200, 100);
  auto* label = new TTestLabel(Form);
  label->SetBounds(10, 10, 50, 20);
  label->SetParent(panel);
  panel->SetDoubleBuffered(true);
  ShowForm();
  // Showing the form has painted both already, so only growth beyond these counts says anything
  // about Repaint.
  const Integer before = panel->Paints, labelBefore = label->Paints;
  panel->Repaint();
  EXPECT_GT(panel->Paints, before);
  EXPECT_GT(label->Paints, labelBefore);
}

namespace {
// Fills its client area with one colour.
class TColourFiller : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // Fills with the control's own colour, so a pixel read back from the target shows whether this
  // ran and with which colour.
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
};
}  // namespace

TEST_F(ControlMessages, PrintClientPaintsTheControlAndItsGraphicChildrenIntoTheGivenDC) {
  auto* filler = Add<TColourFiller>(0, 0, 40, 30);
  filler->SetColor(clBlue);
  auto* label = new TTestLabel(Form);
  label->SetBounds(5, 5, 10, 10);
  label->SetParent(filler);
  ShowForm();
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(40, 30);
  // The bitmap is made white first, so no colour of an earlier print can pass for a new one. The
  // result tells whether the label was painted during this print; the pixels are checked
  // separately.
  auto print = [&](LPARAM flags) {
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, 40, 30));
    const Integer labelBefore = label->Paints;
    SendMessage(filler->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bmp.Canvas()->Handle()), flags);
    return label->Paints > labelBefore;
  };
  EXPECT_TRUE(print(PRF_CLIENT));
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clBlue);
  // In a bitmap of 40 by 30 the last pixel is (39, 29), so both corners together show that the
  // whole area was filled.
  EXPECT_EQ(bmp.Canvas()->Pixels(39, 29), clBlue);
  // WM_PRINT's default handling reaches it as well
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, 40, 30));
  // A new colour tells this print from the blue one before it.
  filler->SetColor(clRed);
  SendMessage(filler->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(bmp.Canvas()->Handle()), PRF_CLIENT);
  EXPECT_EQ(bmp.Canvas()->Pixels(20, 20), clRed);
  // a hidden control asked to check its visibility paints nothing
  filler->SetVisible(false);
  // The label must not be painted either, and the white laid down by print has to remain.
  EXPECT_FALSE(print(PRF_CLIENT | PRF_CHECKVISIBLE));
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clWhite);
}

TEST_F(ControlMessages, AControlDraggedOntoAnotherIsDroppedThere) {
  auto* source = Add<TTestPanel>(0, 0, 50, 50);
  auto* target = Add<TTestPanel>(200, 0, 100, 100);
  auto* refuser = Add<TTestPanel>(0, 150, 100, 100);
  source->SetDragMode(dmAutomatic);
  // Acceptance depends on what is dragged. The drop handler runs only where this one agreed.
  target->SetOnDragOver(
      [&](TObject*, TObject* src, Integer, Integer, TDragState, bool& accept) { accept = src == source; });
  refuser->SetOnDragOver([](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = false; });
  target->SetOnDragDrop([&](TObject*, TObject* src, Integer x, Integer y) {
    Log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) + (src == source ? " source" : ""));
  });
  source->SetOnEndDrag(
      [&](TObject*, TObject* t, Integer, Integer) { Log.push_back(t == target ? "end on target" : "end nowhere"); });
  ShowForm();
  TPoint from = source->ClientToScreen({10, 10});
  TPoint to = target->ClientToScreen({20, 30});
  const TPoint over = refuser->ClientToScreen({5, 5});
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Pump();
  // With dmAutomatic the press alone starts the drag; the program makes no call for it.
  EXPECT_TRUE(source->Dragging());
  Drv->MoveMouse(from.X + 20, from.Y);
  Drv->MoveMouse(to.X, to.Y);
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(source->Dragging());
  // The drop comes before the end of the drag. Its position is the target's own: (20, 30), not the
  // screen point the mouse went to.
  EXPECT_EQ(Log, (std::vector<std::string>{"drop 20,30 source", "end on target"}));

  // a quick hand: the moves, the release and a move away are all waiting
  // when the program reads them; the drop is where the release was
  Log.clear();
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Pump();
  Drv->MoveMouse(from.X + 20, from.Y);
  Drv->MoveMouse(to.X, to.Y);
  Drv->ReleaseButton();
  Drv->MoveMouse(over.X, over.Y);
  Pump();
  // The last move led to the refuser, yet the result matches the slow drag. A drop that used the
  // current mouse position instead of the release's would fail here.
  EXPECT_EQ(Log, (std::vector<std::string>{"drop 20,30 source", "end on target"}));

  // over a control that refuses, Escape ends the drag without a drop
  Log.clear();
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Drv->MoveMouse(over.X, over.Y);
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(source->Dragging());
  // The button is still down after Escape. Its late release must neither drop anything nor end the
  // drag a second time.
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(Log, std::vector<std::string>{"end nowhere"});
}

TEST_F(ControlMessages, ADockDragStartsAndEndsWithTheDockEventsAndNoDrop) {
  auto* source = Add<TTestPanel>(10, 20, 50, 40);
  auto* target = Add<TTestPanel>(200, 0, 100, 100);
  source->SetDragMode(dmAutomatic);
  source->SetDragKind(dkDock);
  // This handler and the three after it are there to stay silent: any "over", "drop", "start drag"
  // or "end drag" in Log would make the comparison fail.
  target->SetOnDragOver([&](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) {
    Log.push_back("over");
    accept = true;
  });
  target->SetOnDragDrop([&](TObject*, TObject*, Integer, Integer) { Log.push_back("drop"); });
  source->SetOnStartDrag([&](TObject*, TDragObject*&) { Log.push_back("start drag"); });
  source->SetOnEndDrag([&](TObject*, TObject*, Integer, Integer) { Log.push_back("end drag"); });
  TDragDockObject* given = nullptr;
  TRect dockRect;
  source->SetOnStartDock([&](TObject* sender, TDragDockObject*& obj) {
    Log.push_back(sender == source ? "start dock" : "start dock from elsewhere");
    // The test made this object and keeps it beyond the drag, so the test also deletes it, after
    // the end handler has read its rectangle.
    given = new TDragDockObject(source);
    obj = given;
  });
  source->SetOnEndDock([&](TObject*, TObject* t, Integer x, Integer y) {
    Log.push_back("end dock " + std::string(t ? "on target " : "") + std::to_string(x) + "," + std::to_string(y));
    dockRect = given->DockRect();
  });
  ShowForm();
  const TPoint from = source->ClientToScreen({10, 10});
  const TPoint to = target->ClientToScreen({20, 30});
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Pump();
  EXPECT_TRUE(source->Dragging());
  Drv->MoveMouse(from.X + 20, from.Y);
  Drv->MoveMouse(to.X, to.Y);
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(source->Dragging());
  // the handler's object carried the outline along; no control is asked to take a dock drag
  EXPECT_EQ(Log,
            (std::vector<std::string>{"start dock", "end dock " + std::to_string(to.X) + "," + std::to_string(to.Y)}));
  const TPoint origin = Form->ClientToScreen({10, 20});
  // The outline keeps its distance from the mouse. It starts at (110, 120); the mouse goes from
  // (120, 130) to (320, 130), 200 to the right, so the outline ends at (310, 120), still 50 by 40.
  EXPECT_EQ(dockRect, Bounds(origin.X + to.X - from.X, origin.Y + to.Y - from.Y, 50, 40));
  // Ending over a place that takes no dock leaves the control where it was.
  EXPECT_EQ(source->Left(), 10);
  delete given;

  // without a handler's object the framework's own runs; Escape ends it too
  Log.clear();
  // Both handlers are replaced because the old end handler reads given, which has just been
  // deleted. This one leaves the object parameter alone, so the framework has to supply its own.
  source->SetOnStartDock([&](TObject*, TDragDockObject*&) { Log.push_back("start dock"); });
  source->SetOnEndDock([&](TObject*, TObject*, Integer, Integer) { Log.push_back("end dock"); });
  Drv->MoveMouse(from.X, from.Y);
  Drv->PressButton();
  Drv->MoveMouse(from.X + 30, from.Y + 30);
  Drv->PressKey(VK_ESCAPE);
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(Log, (std::vector<std::string>{"start dock", "end dock"}));
}

TEST_F(ControlMessages, AControlFreedByItsOwnClickHandlerEndsTheMessageCleanly) {
  auto* button = Add<TTestButton>(10, 10, 60, 20);
  auto* label = new TTestLabel(Form);
  label->SetBounds(100, 10, 40, 16);
  label->SetParent(Form);
  // The sender is deleted while its click is still being handled, so the code that called the
  // handler may not touch the control once it returns.
  button->SetOnClick([&](TObject* s) { delete static_cast<TControl*>(s); });
  label->SetOnClick([&](TObject* s) { delete static_cast<TControl*>(s); });
  ShowForm();
  ClickAt(button, 5, 5);
  // The label starts at (100, 10) on the form, so this hits its point (5, 5).
  ClickAt(Form, 105, 15);
  EXPECT_EQ(Form->FindComponent(u""), nullptr);
  EXPECT_EQ(Form->ControlCount(), 0);
  // Errors holds what Application caught, so an exception raised while the messages were being
  // finished would show up here.
  EXPECT_TRUE(Errors.empty());
  // the form goes on working
  ClickAt(Form, 5, 5);
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
}

}  // namespace
}  // namespace fwtest

namespace fwtest {
namespace {

// Stands in for another control's window without owning it.
class TBorrowingControl : public TWinControl {
 public:
  using TWinControl::DestroyHandle;
  using TWinControl::TWinControl;
};

TEST_F(ControlMessages, ABorrowedHandleIsCarriedButNeverMovedShownOrDestroyed) {
  auto* owner = Add<TTestPanel>(10, 20, 80, 30);
  ShowForm();
  HWND wnd = owner->Handle();
  // A local form with no owner is destroyed when the body ends, before TearDown deletes the forms
  // Screen still lists. Otherwise it would be deleted twice.
  TForm other(nullptr);
  other.SetBounds(0, 0, 200, 100);
  other.Show();
  Pump();

  // Without an owner nobody else frees it; the test deletes it below.
  auto* borrower = new TBorrowingControl(nullptr);
  borrower->SetVisible(false);
  borrower->SetBorrowedHandle(wnd);
  borrower->SetParent(&other);
  EXPECT_TRUE(borrower->HandleBorrowed());
  EXPECT_EQ(wnd, borrower->Handle());
  EXPECT_EQ(Form->Handle(), GetParent(wnd));  // not taken into the other form
  EXPECT_TRUE(IsWindowVisible(wnd));          // though the borrower is hidden
  // Applied to the window, these bounds would make it 5 wide; it stays 80, and disabling the
  // borrower leaves the window enabled.
  borrower->SetBounds(0, 0, 5, 5);
  borrower->SetEnabled(false);
  TRect r;
  GetWindowRect(wnd, &r);
  EXPECT_EQ(80, r.Width());
  EXPECT_TRUE(IsWindowEnabled(wnd));

  // A borrowed window can still be the active control of the borrower's form, although it is no
  // child of that form.
  other.SetFocusedControl(borrower);
  EXPECT_EQ(borrower, other.ActiveControl());

  // Leaving the parent drops the handle; the window lives on with its owner.
  borrower->SetParent(nullptr);
  EXPECT_FALSE(borrower->HandleAllocated());
  EXPECT_FALSE(borrower->HandleBorrowed());
  EXPECT_TRUE(IsWindow(wnd));
  // Leaving the parent dropped the handle, so it is lent again for each further way of letting go:
  // DestroyHandle, then deletion. The window has to survive all three.
  borrower->SetBorrowedHandle(wnd);
  borrower->DestroyHandle();
  EXPECT_TRUE(IsWindow(wnd));
  borrower->SetBorrowedHandle(wnd);
  delete borrower;
  EXPECT_TRUE(IsWindow(wnd));
  EXPECT_EQ(wnd, owner->Handle());
}

}  // namespace
}  // namespace fwtest
