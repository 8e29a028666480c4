// Modal windows hold the whole program: a form run modally, the Open dialog
// and a message box, each raised from the main window and from a stay-on-top
// window. Until the modal window ends, clicks, keys and wheel turns at the
// other windows' controls change nothing and a press brings the modal window
// forward; a box raised inside the loop comes up on top of everything; after
// it, the windows work again and the focus is where it was.

#include <functional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

enum TModalKind { mkForm, mkOpenDialog, mkMessageBox };
enum TRaisedFrom { rfMain, rfStayOnTop };

struct TModalCase {
  const char* Name;
  TModalKind Kind;
  TRaisedFrom From;
};

class ModalTest : public TFrameworkTest {
 protected:
  // A window of the program with an edit (keys), a button (clicks) and the
  // wheel turns it hears.
  struct TOther {
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TTestButton* Button = nullptr;
    TComboBox* Combo = nullptr;
  };

  TOther MakeOther(const std::string& name, Integer left, TFormStyle style) {
    TOther o;
    // the first is the program's main form
    if (Application->MainForm())
      o.Form = new TForm(Application);
    else
      Application->CreateForm(o.Form);
    o.Form->SetPosition(poDesigned);
    o.Form->SetCaption(String(name.begin(), name.end()));
    // tall, with the controls low, so that no modal window covers them
    o.Form->SetBounds(left, 0, 500, 700);
    o.Form->SetFormStyle(style);
    o.Edit = new TEdit(o.Form);
    o.Edit->SetBounds(60, 600, 120, 21);
    o.Edit->SetParent(o.Form);
    o.Button = new TTestButton(o.Form);
    o.Button->SetBounds(220, 600, 80, 25);
    o.Button->SetParent(o.Form);
    o.Combo = new TComboBox(o.Form);
    o.Combo->SetBounds(330, 560, 120, 21);
    o.Combo->SetParent(o.Form);
    o.Combo->Items()->Add(u"MP4");
    o.Combo->Items()->Add(u"MKV");
    o.Button->SetOnClick([this, name](TObject*) { Log.push_back(name + " click"); });
    o.Form->SetOnMouseWheel([this, name](TObject*, TShiftState, Integer, TPoint, bool& handled) {
      Log.push_back(name + " wheel");
      handled = true;
    });
    o.Form->Show();
    return o;
  }

  void SetUp() override {
    TFrameworkTest::SetUp();
    Main = MakeOther("Main", 0, fsNormal);
    OnTop = MakeOther("OnTop", 520, fsStayOnTop);
    Pump();
  }

  // The user's steps, one each time a loop waits; a window still open after
  // them is closed so that a fault fails instead of hanging.
  void Script(std::vector<std::function<void()>> steps) {
    Steps = std::move(steps);
    Next = 0;
    Drv->SetIdleHandler([this] {
      if (Next < Steps.size()) {
        Steps[Next++]();
        return true;
      }
      if (!Stuck) {
        Stuck = true;
        ADD_FAILURE() << "a modal window is still open after the last step";
      }
      if (Unstick)
        Unstick();
      else if (HWND active = GetActiveWindow())
        PostMessage(active, WM_CLOSE, 0, 0);
      return false;
    });
  }

  // What the user does at the controls of every other window: a click on
  // its button, "MKV" picked from its combo's list, a key and a wheel turn
  // at its edit. Input only: the loop that waits takes it.
  void UseEveryOther() {
    auto click = [this](TControl* c, Integer x, Integer y, bool onList = false) {
      const TPoint p = c->ClientToScreen({x, y});
      // at a pixel the window shows, not one a modal window covers
      if (!onList) {
        EXPECT_EQ(GetAncestor(WindowFromPoint(p), GA_ROOT), GetParentForm(c)->Handle());
      }
      Drv->Click(p.X, p.Y);
    };
    for (TOther* o : {&Main, &OnTop}) {
      click(o->Button, 20, 10);
      const Integer item = Integer(SendMessage(o->Combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
      click(o->Combo, o->Combo->Width() - 8, 10);
      click(o->Combo, 20, o->Combo->Height() + item + item / 2, true);
      click(o->Edit, 20, 10);
      Drv->PressKey('X');
      Drv->Wheel(-120);
    }
  }

  // The visible window of the program on top of every other.
  static HWND TopWindow() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (IsWindowVisible(w)) return w;
    return nullptr;
  }

  TOther Main, OnTop;
  std::vector<std::string> Log;
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  bool Stuck = false;
  // ends a loop that a close of the active window cannot end
  std::function<void()> Unstick;
};

class ModalWindows : public ModalTest, public testing::WithParamInterface<TModalCase> {};

TEST_P(ModalWindows, HoldEveryOtherWindowUntilTheyEnd) {
  const TModalCase& c = GetParam();
  TOther& from = c.From == rfMain ? Main : OnTop;
  from.Form->SetFocus();
  // the window's open list closes when the modal window comes up
  from.Combo->SetFocus();
  from.Combo->SetDroppedDown(true);
  ASSERT_TRUE(from.Combo->DroppedDown());
  const HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);

  std::unique_ptr<TForm> modalForm;
  TTestButton* modalOk = nullptr;
  if (c.Kind == mkForm) {
    modalForm.reset(new TForm(nullptr));
    modalForm->SetPosition(poDesigned);
    modalForm->SetCaption(u"Modal");
    modalForm->SetBounds(100, 250, 250, 150);
    modalOk = new TTestButton(modalForm.get());
    modalOk->SetBounds(10, 10, 80, 25);
    modalOk->SetParent(modalForm.get());
    modalOk->SetModalResult(mrOk);
  }
  HWND modal = nullptr;
  int boxAnswer = 0;
  // The program stays active throughout: the modal window hands the
  // activation straight to the window it returns to as it goes.
  Application->OnDeactivate = [this](TObject*) { Log.push_back("program deactivated"); };
  auto forget = ScopeExit([] { Application->OnDeactivate = nullptr; });
  // one list of steps for both loops: the box's loop takes the third
  Script({[&] {
            modal = GetModalWindow();
            ASSERT_NE(modal, nullptr);
            EXPECT_FALSE(from.Combo->DroppedDown());
            EXPECT_EQ(TopWindow(), modal);
            EXPECT_EQ(GetActiveWindow(), modal);
            // another window raised over it by someone else: a press on it
            // brings the modal window back on top
            SetWindowPos(Main.Form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            UseEveryOther();
          },
          [&] {
            EXPECT_EQ(TopWindow(), modal);
            EXPECT_EQ(GetActiveWindow(), modal);
            EXPECT_TRUE(Drv->SaveToPng(modal, std::string("modal-") + c.Name + ".png"));
            boxAnswer = MessageBox(modal, u"Inside", u"Nested", MB_OK);
            EXPECT_EQ(GetActiveWindow(), modal);
          },
          [&] {
            // a box raised from inside the loop is the top window of the program
            HWND box = GetModalWindow();
            EXPECT_NE(box, modal);
            EXPECT_EQ(TopWindow(), box);
            UseEveryOther();
            Drv->PressKey(VK_RETURN);
          },
          [&] {
            if (c.Kind == mkForm) {
              const TPoint p = modalOk->ClientToScreen({10, 10});
              Drv->Click(p.X, p.Y);
            } else {
              Drv->PressKey(VK_ESCAPE);
            }
          }});

  switch (c.Kind) {
    case mkForm:
      EXPECT_EQ(modalForm->ShowModal(), mrOk);
      // raised from the main window, it was put in the stay-on-top band over
      // the other window there; it leaves the band as it goes, so that it
      // shows in its own next time (raised from that window, it is owned by
      // it and stays in its band)
      if (c.From == rfMain) {
        EXPECT_FALSE(GetWindowLongPtr(modalForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
      }
      break;
    case mkOpenDialog: {
      TOpenDialog dialog(nullptr);
      EXPECT_FALSE(dialog.Execute());
      break;
    }
    case mkMessageBox:
      EXPECT_EQ(MessageBox(from.Form->Handle(), u"Conversion is currently in progress.", u"Information", MB_OKCANCEL),
                IDCANCEL);
      break;
  }
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(boxAnswer, IDOK);
  EXPECT_EQ(GetModalWindow(), nullptr);
  EXPECT_EQ(Log, std::vector<std::string>{});
  EXPECT_EQ(Main.Edit->Text(), u"");
  EXPECT_EQ(OnTop.Edit->Text(), u"");
  // enabled again, with the focus where it was
  EXPECT_TRUE(IsWindowEnabled(Main.Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(OnTop.Form->Handle()));
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_FALSE(from.Combo->DroppedDown());
  EXPECT_EQ(from.Combo->ItemIndex(), -1);

  // and they work again
  Pump();
  UseEveryOther();
  Pump();
  EXPECT_EQ(Log, (std::vector<std::string>{"Main click", "Main wheel", "OnTop click", "OnTop wheel"}));
  EXPECT_EQ(Main.Edit->Text(), u"x");
  EXPECT_EQ(OnTop.Edit->Text(), u"x");
  EXPECT_EQ(Main.Combo->ItemIndex(), 1);
  EXPECT_EQ(OnTop.Combo->ItemIndex(), 1);
}

const TModalCase kCases[] = {
    {"FormFromMain", mkForm, rfMain},
    {"FormFromStayOnTop", mkForm, rfStayOnTop},
    {"OpenDialogFromMain", mkOpenDialog, rfMain},
    {"OpenDialogFromStayOnTop", mkOpenDialog, rfStayOnTop},
    {"MessageBoxFromMain", mkMessageBox, rfMain},
    {"MessageBoxFromStayOnTop", mkMessageBox, rfStayOnTop},
};
INSTANTIATE_TEST_SUITE_P(Kinds, ModalWindows, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TModalCase>& i) { return std::string(i.param.Name); });

// A window shown just before a modal form and hidden while it is up (a wait
// window that a dialog's own start-up takes away) is not where the keys go
// back to: that would make a hidden window the active one and leave the
// program with no window for the keyboard. The main form takes them, not
// the other stay-on-top window that hiding the dialog reached first.
enum TWaitGoes { wgAsTheModalShows, wgDuringTheLoop };
struct TWaitCase {
  const char* Name;
  TWaitGoes Goes;
  bool ByOk;  // else by Escape at its Cancel button
};

class ModalAfterAWaitWindow : public ModalTest, public testing::WithParamInterface<TWaitCase> {};

TEST_P(ModalAfterAWaitWindow, GiveTheKeysToTheMainForm) {
  const TWaitCase& c = GetParam();
  Main.Form->SetFocus();
  Main.Edit->SetFocus();
  auto* wait = new TForm(Application);
  wait->SetPosition(poDesigned);
  wait->SetBorderStyle(bsNone);
  wait->SetFormStyle(fsStayOnTop);
  wait->SetBounds(120, 250, 460, 100);
  wait->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), wait->Handle());

  TForm dialog(nullptr);
  dialog.SetPosition(poDesigned);
  dialog.SetCaption(u"Dialog");
  dialog.SetBounds(100, 200, 250, 150);
  auto* ok = new TTestButton(&dialog);
  ok->SetBounds(10, 10, 80, 25);
  ok->SetParent(&dialog);
  ok->SetModalResult(mrOk);
  auto* cancel = new TTestButton(&dialog);
  cancel->SetBounds(100, 10, 80, 25);
  cancel->SetParent(&dialog);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  if (c.Goes == wgAsTheModalShows) dialog.SetOnShow([&](TObject*) { wait->Hide(); });
  Script({[&] {
            if (c.Goes == wgDuringTheLoop) wait->Hide();
          },
          [&] {
            if (c.ByOk) {
              const TPoint p = ok->ClientToScreen({10, 10});
              Drv->Click(p.X, p.Y);
            } else {
              Drv->PressKey(VK_ESCAPE);
            }
          }});
  EXPECT_EQ(dialog.ShowModal(), c.ByOk ? mrOk : mrCancel);
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(GetActiveWindow(), Main.Form->Handle());
  EXPECT_EQ(Screen->ActiveCustomForm(), Main.Form);
  EXPECT_EQ(Screen->FocusedForm(), Main.Form);
  // the first key typed reaches the main window's control that had it
  Drv->PressKey('X');
  Pump();
  EXPECT_EQ(Main.Edit->Text(), u"x");
}

const TWaitCase kWaitCases[] = {
    {"HiddenAsItShowsClosedByOk", wgAsTheModalShows, true},
    {"HiddenAsItShowsClosedByEscape", wgAsTheModalShows, false},
    {"HiddenDuringItsLoop", wgDuringTheLoop, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, ModalAfterAWaitWindow, testing::ValuesIn(kWaitCases),
                         [](const testing::TestParamInfo<TWaitCase>& i) { return std::string(i.param.Name); });

// A dialog is owned by the window that was active as it came up; when that
// window goes while the dialog is up (a wait window freed by its job's end),
// the dialog's window goes with it. Its loop ends then as by a cancel, even
// though the dialog would refuse to close: nothing of it is left to answer,
// and the other windows, disabled for it, would stay so for good. The keys
// go on to a window of the program: a form's to the main form, a message
// box's to the topmost window, as when any active window goes.
enum TOwnerGoes { ogReleased, ogByTimer, ogWhileTheLoopWaits };
struct TOwnerCase {
  const char* Name;
  TModalKind Kind;  // a form or a message box
  TOwnerGoes Goes;
};

class ModalOwnerFreed : public ModalTest, public testing::WithParamInterface<TOwnerCase> {
 protected:
  void TearDown() override {
    qvClock::Drive(false);
    ModalTest::TearDown();
  }
};

TEST_P(ModalOwnerFreed, EndsTheLoopAndHandsTheKeysOn) {
  const TOwnerCase& c = GetParam();
  qvClock::Drive(true);
  Main.Form->SetFocus();
  Main.Edit->SetFocus();
  TForm* owner = new TForm(Application);
  owner->SetPosition(poDesigned);
  owner->SetBounds(120, 150, 300, 300);
  owner->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), owner->Handle());
  const HWND ownerWnd = owner->Handle();

  TForm dialog(nullptr);
  dialog.SetPosition(poDesigned);
  dialog.SetCaption(u"Dialog");
  dialog.SetBounds(140, 200, 250, 150);
  auto* ok = new TTestButton(&dialog);
  ok->SetBounds(10, 10, 80, 25);
  ok->SetParent(&dialog);
  ok->SetModalResult(mrOk);
  bool mayClose = false;
  dialog.SetOnCloseQuery([&](TObject*, bool& canClose) { canClose = mayClose; });
  Unstick = [&] {
    mayClose = true;
    dialog.SetModalResult(mrCancel);
    PostMessage(GetModalWindow(), WM_CLOSE, 0, 0);
    PostMessage(nullptr, WM_NULL, 0, 0);
  };
  auto forget = ScopeExit([this] { Unstick = nullptr; });
  TTestTimer* timer = nullptr;
  if (c.Goes == ogByTimer) {
    timer = new TTestTimer(Main.Form);
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject*) {
      timer->SetEnabled(false);
      delete owner;
    });
  }
  Script({[&] {
    ASSERT_NE(GetModalWindow(), nullptr);
    ASSERT_EQ(GetWindow(GetModalWindow(), GW_OWNER), ownerWnd);
    switch (c.Goes) {
      case ogReleased: owner->Release(); break;
      case ogByTimer: qvClock::Advance(150'000); break;
      // as a worker's call handed to the main thread frees it: no message
      // of its own wakes the loop
      case ogWhileTheLoopWaits: delete owner; break;
    }
  }});
  TEdit* keys = Main.Edit;
  if (c.Kind == mkForm) {
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
    EXPECT_FALSE(dialog.Visible());
  } else {
    EXPECT_EQ(MessageBox(ownerWnd, u"Conversion is currently in progress.", u"Information", MB_OKCANCEL), 0);
    keys = OnTop.Edit;
  }
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(GetModalWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Main.Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(OnTop.Form->Handle()));
  EXPECT_EQ(GetActiveWindow(), GetParentForm(keys)->Handle());
  EXPECT_EQ(Screen->ActiveCustomForm(), GetParentForm(keys));
  Drv->PressKey('X');
  Pump();
  EXPECT_EQ(keys->Text(), u"x");
  EXPECT_EQ(Errors, std::vector<std::string>{});
  if (c.Kind != mkForm) return;

  // and the dialog comes up modally again, with a window of its own
  mayClose = true;
  Script({[&] {
    EXPECT_EQ(GetModalWindow(), dialog.Handle());
    const TPoint p = ok->ClientToScreen({10, 10});
    Drv->Click(p.X, p.Y);
  }});
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(Stuck);
}

const TOwnerCase kOwnerCases[] = {
    {"FormOwnerReleased", mkForm, ogReleased},
    {"FormOwnerFreedByATimer", mkForm, ogByTimer},
    {"FormOwnerFreedWhileTheLoopWaits", mkForm, ogWhileTheLoopWaits},
    {"BoxOwnerReleased", mkMessageBox, ogReleased},
    {"BoxOwnerFreedWhileTheLoopWaits", mkMessageBox, ogWhileTheLoopWaits},
};
INSTANTIATE_TEST_SUITE_P(Ways, ModalOwnerFreed, testing::ValuesIn(kOwnerCases),
                         [](const testing::TestParamInfo<TOwnerCase>& i) { return std::string(i.param.Name); });

// A dialog that makes its window again while it is up (its border changed)
// is still the modal one: the other windows stay disabled, a press on one
// brings the new window forward, above the stay-on-top one too, and the
// dialog's own button ends it.
TEST_F(ModalTest, RecreatedWindowStaysModal) {
  Main.Form->SetFocus();
  Main.Edit->SetFocus();
  TForm dialog(nullptr);
  dialog.SetPosition(poDesigned);
  dialog.SetCaption(u"Dialog");
  dialog.SetBounds(100, 250, 250, 150);
  auto* ok = new TTestButton(&dialog);
  ok->SetBounds(10, 10, 80, 25);
  ok->SetParent(&dialog);
  ok->SetModalResult(mrOk);
  HWND first = nullptr;
  Script({[&] {
            first = dialog.Handle();
            ASSERT_EQ(GetModalWindow(), first);
            dialog.SetBorderStyle(bsDialog);
            ASSERT_TRUE(dialog.HandleAllocated());
            EXPECT_NE(dialog.Handle(), first);
          },
          [&] {
            EXPECT_EQ(GetModalWindow(), dialog.Handle());
            EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
            EXPECT_FALSE(IsWindowEnabled(Main.Form->Handle()));
            EXPECT_FALSE(IsWindowEnabled(OnTop.Form->Handle()));
            SetWindowPos(Main.Form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            UseEveryOther();
          },
          [&] {
            EXPECT_EQ(TopWindow(), dialog.Handle());
            EXPECT_EQ(GetActiveWindow(), dialog.Handle());
            EXPECT_TRUE(Drv->SaveToPng(dialog.Handle(), "modal-recreated.png"));
            const TPoint p = ok->ClientToScreen({10, 10});
            Drv->Click(p.X, p.Y);
          }});
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  Drv->SetIdleHandler(nullptr);
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(Log, std::vector<std::string>{});
  EXPECT_EQ(Main.Edit->Text(), u"");
  EXPECT_EQ(GetModalWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Main.Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(OnTop.Form->Handle()));
  EXPECT_EQ(GetActiveWindow(), Main.Form->Handle());
  Drv->PressKey('X');
  Pump();
  EXPECT_EQ(Main.Edit->Text(), u"x");
}

}  // namespace
}  // namespace fwtest
