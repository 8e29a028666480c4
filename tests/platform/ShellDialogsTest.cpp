// Message boxes and the common dialogs: answered by the script, and as real
// modal windows driven with keys from the headless display's idle hook.

#include <thread>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Threads.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/platform/WmRecorder.h"

namespace {

class ShellDialogs : public wmtest::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    qvShell::ResetForTests();
  }
  void TearDown() override {
    qvShell::ResetForTests();
    WmTest::TearDown();
  }

  // Steps the "user" takes, one each time the dialog's loop would wait. A
  // dialog still open after the last step fails the test and is ended by a
  // quit message, so that nothing ever hangs.
  void User(std::vector<std::function<void()>> steps) {
    Steps = std::move(steps);
    Next = 0;
    Drv->SetIdleHandler([this] {
      if (Next < Steps.size()) {
        Steps[Next++]();
      } else if (!Stuck) {
        Stuck = true;
        ADD_FAILURE() << "the dialog is still open after the last step";
        PostQuitMessage(0);
      }
      return true;
    });
  }

  // The dialog window the loop runs, found among the top-level windows.
  static HWND DialogWindow() { return FindWindow(u"#32770", nullptr); }
  static String TextOf(HWND wnd) {
    char16_t buf[256] = {};
    GetWindowText(wnd, buf, 256);
    return buf;
  }

  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  bool Stuck = false;
};

// ---- Message boxes ------------------------------------------------------------------------
TEST_F(ShellDialogs, AScriptAnswersMessageBoxesAndSeesWhatTheyAsk) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  qvShell::SetDialogAnswers({qvShell::Answer(IDNO), qvShell::Answer(IDOK)});
  EXPECT_EQ(MessageBox(main, u"Replace it?", u"Confirm", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING), IDNO);
  EXPECT_EQ(MessageBox(nullptr, u"A required file is missing.", nullptr, MB_OK | MB_TASKMODAL | MB_ICONERROR), IDOK);
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Kind, qvShell::dkMessageBox);
  EXPECT_EQ(asked[0].Owner, main);
  EXPECT_EQ(asked[0].Caption, u"Confirm");
  EXPECT_EQ(asked[0].Text, u"Replace it?");
  EXPECT_EQ(asked[0].Flags, MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING);
  EXPECT_EQ(asked[1].Caption, u"Error");
  // no window was made for them
  EXPECT_EQ(DialogWindow(), nullptr);
}

TEST_F(ShellDialogs, AScriptedAnswerThatNoButtonGivesOrAMissingOneRaises) {
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL)});
  EXPECT_THROW(MessageBox(nullptr, u"Done.", u"Information", MB_OK), EInvalidOperation);
  EXPECT_NE(qvTest::MessageOf<EInvalidOperation>([] { MessageBox(nullptr, u"Again", u"Information", MB_OK); })
                .find("No scripted answer is left for the message box \"Information\""),
            std::string::npos);
  // bad requests fail without asking anybody
  qvShell::SetDialogScript([](const qvShell::TDialogRequest&) -> qvShell::TDialogAnswer {
    ADD_FAILURE() << "asked";
    return qvShell::Answer(IDOK);
  });
  EXPECT_EQ(MessageBox(reinterpret_cast<HWND>(0x1234), u"x", u"y", MB_OK), 0);
  EXPECT_EQ(MessageBox(nullptr, u"x", u"y", 0x9), 0);
}

TEST_F(ShellDialogs, AMessageBoxWindowIsModalOverItsOwnerAndGivesTheFocusBack) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  HWND child = Make("Child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main);
  HWND other = Make("Other", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100);
  SetActiveWindow(main);
  SetFocus(child);
  int ticks = 0, synced = 0;
  R.On(main, WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++ticks, 0; });
  SetTimer(main, 7, 100, nullptr);
  HWND box = nullptr;
  std::thread worker;
  User({[&] {
          box = DialogWindow();
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(TextOf(box), u"Information");
          EXPECT_EQ(GetActiveWindow(), box);
          EXPECT_FALSE(IsWindowEnabled(main));
          EXPECT_TRUE(IsWindowEnabled(other));  // only the owner is held
          EXPECT_TRUE(IsWindowVisible(box));
          RECT b{}, m{};
          GetWindowRect(box, &b);
          GetWindowRect(main, &m);
          EXPECT_EQ(b.Left + b.Width() / 2, m.Left + m.Width() / 2);  // centred over its owner
          qvClock::Advance(100'000);
        },
        [&] {
          EXPECT_EQ(ticks, 1);  // the owner's timer kept running
          worker = std::thread([&] { TThread::Queue(nullptr, [&] { ++synced; }); });
          worker.join();
        },
        [&] {
          EXPECT_EQ(synced, 1);  // so did calls handed to the main thread
          Drv->PressKey(VK_RETURN);
        }});
  EXPECT_EQ(MessageBox(child, u"Conversion is currently in progress.", u"Information", MB_OK | MB_ICONINFORMATION),
            IDOK);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(ShellDialogs, KeysChooseTheButtonsOfAMessageBoxWindow) {
  struct TCase {
    const char* Name;
    UINT Type;
    std::vector<uint8_t> Keys;
    int Result;
  };
  const TCase cases[] = {
      {"Enter takes the default button", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {"Tab moves to the next button", MB_YESNOCANCEL, {VK_TAB, VK_RETURN}, IDNO},
      {"Shift+Tab wraps backwards", MB_OKCANCEL, {VK_SHIFT, VK_TAB, 0, VK_SPACE}, IDCANCEL},
      {"arrows move between buttons", MB_ABORTRETRYIGNORE, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDIGNORE},
      {"Esc cancels", MB_OKCANCEL | MB_DEFBUTTON1, {VK_ESCAPE}, IDCANCEL},
      {"Esc on a lone OK answers OK", MB_OK, {VK_ESCAPE}, IDOK},
      {"Esc cannot close a Yes/No box; a letter chooses", MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},
      {"a default past the buttons is the first", MB_OKCANCEL | MB_DEFBUTTON4, {VK_RETURN}, IDOK},
  };
  for (const auto& c : cases) {
    std::vector<std::function<void()>> steps;
    bool shiftHeld = false;
    for (uint8_t k : c.Keys) {
      if (k == VK_SHIFT) {
        shiftHeld = true;
        steps.push_back([this] { Drv->KeyDown(VK_SHIFT); });
      } else if (k == 0) {
        steps.push_back([this] { Drv->KeyUp(VK_SHIFT); });
        shiftHeld = false;
      } else if (k >= 'A' && k <= 'Z') {
        steps.push_back([this, k] { Drv->TypeText(String(1, char16_t(k + 32))); });
      } else {
        steps.push_back([this, k] { Drv->PressKey(k); });
      }
    }
    (void)shiftHeld;
    User(steps);
    EXPECT_EQ(MessageBox(nullptr, u"Choose", u"Question", c.Type), c.Result) << c.Name;
    EXPECT_EQ(DialogWindow(), nullptr) << c.Name;
  }
}

TEST_F(ShellDialogs, ClickingAButtonOfAMessageBoxWindowChoosesIt) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
  User({[&] {
    HWND box = DialogWindow();
    ASSERT_NE(box, nullptr);
    // the second of two buttons sits right of the client area's middle
    RECT c{};
    GetClientRect(box, &c);
    POINT p{c.Width() / 2 + 40, c.Height() - 12 - 11};
    ClientToScreen(box, &p);
    Drv->Click(p.X, p.Y);
  }});
  EXPECT_EQ(MessageBox(main, u"Proceed?", u"Question", MB_YESNO), IDNO);
}

TEST_F(ShellDialogs, AQuitDuringAMessageBoxEndsItAndReachesTheOuterLoop) {
  User({[] { PostQuitMessage(3); }});
  EXPECT_EQ(MessageBox(nullptr, u"Wait", u"Information", MB_OK), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
