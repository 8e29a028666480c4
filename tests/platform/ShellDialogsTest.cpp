// Message boxes and the common dialogs: answered by the script, and as real
// modal windows driven with keys from the headless display's idle hook.

#include <cstring>
#include <thread>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "platform/WinText.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "platform/WinCtrl.h"
#include "platform/WinImage.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/platform/WmRecorder.h"

namespace {

// Fixture for two ways of testing a dialog. A test either gives qvShell scripted answers, and then
// reads what was asked from qvShell::Requests(), or gives none and calls User() with steps that
// press keys in the real modal window. The dialog call blocks the test while the steps run, so
// expectations about the open window belong inside the steps and those about the result after the
// call.
class ShellDialogs : public wmtest::WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    qvShell::ResetForTests();
  }
  // Runs in the reverse order of SetUp, so the reset of qvShell happens while the window fixture
  // is still up.
  void TearDown() override {
    qvShell::ResetForTests();
    WmTest::TearDown();
  }

  // Steps the "user" takes, one each time the dialog's loop would wait. A
  // dialog still open after the last step fails the test and is ended by a
  // quit message, so that nothing ever hangs.
  void User(std::vector<std::function<void()>> steps) {
    // Replaces the earlier steps and starts again from the first, so one test can drive several
    // dialogs in turn. The steps usually capture the test's locals by reference, so the dialog has
    // to be run within the scope of those locals.
    Steps = std::move(steps);
    Next = 0;
    Drv->SetIdleHandler([this] {
      if (Next < Steps.size()) {
        // Next moves on before the step is called. If a step itself leads to a nested loop that
        // goes idle, the handler then runs the following step and not the same one again.
        Steps[Next++]();
      } else if (!Stuck) {
        // Lets the failure and the quit message happen once; further idle calls find Stuck set and
        // do nothing.
        Stuck = true;
        ADD_FAILURE() << "the dialog is still open after the last step";
        PostQuitMessage(0);
      }
      return true;
    });
  }

  // The dialog window the loop runs, found among the top-level windows.
  static HWND DialogWindow() { return FindWindow(u"#32770", nullptr); }
  // Gives at most 255 characters, since the buffer also holds the closing NUL. The buffer starts
  // zeroed, so a window without text gives an empty string.
  static String TextOf(HWND wnd) {
    char16_t buf[256] = {};
    GetWindowText(wnd, buf, 256);
    return buf;
  }

  std::vector<std::function<void()>> Steps;
  // Index of the step for the next idle call. Once it equals Steps.size() the user has nothing
  // left to do, and a dialog that still waits counts as stuck.
  size_t Next = 0;
  bool Stuck = false;
};

// ---- Message boxes ------------------------------------------------------------------------
TEST_F(ShellDialogs, AScriptAnswersMessageBoxesAndSeesWhatTheyAsk) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  // Answers are used in the order of the calls: IDNO goes to the Yes/No box, IDOK to the one after
  // it.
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
  // The second box was given a null caption, and the request shows the "Error" that stands in for
  // it.
  EXPECT_EQ(asked[1].Caption, u"Error");
  // no window was made for them
  EXPECT_EQ(DialogWindow(), nullptr);
}

TEST_F(ShellDialogs, AScriptedAnswerThatNoButtonGivesOrAMissingOneRaises) {
  // A box with MB_OK has no Cancel button, so IDCANCEL is an answer no user could give and the
  // call raises. The answer is used up all the same: the second call finds the script empty, and
  // its message names the caption of the box that went unanswered.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL)});
  EXPECT_THROW(MessageBox(nullptr, u"Done.", u"Information", MB_OK), EInvalidOperation);
  EXPECT_NE(qvTest::MessageOf<EInvalidOperation>([] {
              MessageBox(nullptr, u"Again", u"Information", MB_OK);
            }).find("No scripted answer is left for the message box \"Information\""),
            std::string::npos);
  // bad requests fail without asking anybody
  qvShell::SetDialogScript([](const qvShell::TDialogRequest&) -> qvShell::TDialogAnswer {
    // This script fails the test when it is reached, so the two calls below prove that a handle of
    // no window and a type that names no set of buttons are turned down before anybody is asked.
    // Both give 0, which is no button's id.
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
  // The handler only counts. The timer belongs to Main, which the box holds disabled, so a tick
  // shows that the box's own loop still dispatches messages for other windows.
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
          EXPECT_FALSE(IsWindowEnabled(other));  // every window of the program is held
          EXPECT_TRUE(IsWindowVisible(box));
          RECT b{}, m{};
          GetWindowRect(box, &b);
          GetWindowRect(main, &m);
          // centred over its owner, to the pixel that halving an odd width leaves
          EXPECT_NEAR(b.Left + b.Width() / 2, m.Left + m.Width() / 2, 1);
          // Moves the test clock by one period of the 100 ms timer. The tick is delivered once
          // this step returns to the box's loop, which is why the count is read in the next step.
          qvClock::Advance(100'000);
        },
        [&] {
          EXPECT_EQ(ticks, 1);  // the owner's timer kept running
          // The thread is joined inside the step, so the call is certain to be queued before the
          // loop goes on. It runs on the main thread, which is busy here, so its effect can be
          // seen in the next step at the earliest.
          worker = std::thread([&] { TThread::Queue(nullptr, [&] { ++synced; }); });
          worker.join();
        },
        [&] {
          EXPECT_EQ(synced, 1);  // so did calls handed to the main thread
          Drv->PressKey(VK_RETURN);
        }});
  // The owner passed is the child, yet the steps find Main, its top-level window, disabled and the
  // box centred over it. The call returns after Enter in the third step, so from here on the box
  // must be gone and the windows usable again.
  EXPECT_EQ(MessageBox(child, u"Conversion is currently in progress.", u"Information", MB_OK | MB_ICONINFORMATION),
            IDOK);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_EQ(GetActiveWindow(), main);
  // Activating Main again is not enough: the focus has to return to the control that had it before
  // the box opened.
  EXPECT_EQ(GetFocus(), child);
}

TEST_F(ShellDialogs, AWindowManagersCloseForTheWindowABoxHoldsBringsTheBoxForwardInstead) {
  HWND main = Make("Main", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 400, 300);
  SetActiveWindow(main);
  int closes = 0;
  // Counts WM_CLOSE and returns 0 without destroying the window, so Main survives the close at the
  // end and the count is the one trace a close leaves.
  R.On(main, WM_CLOSE, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++closes, 0; });
  HWND box = nullptr;
  User({[&] {
          box = DialogWindow();
          ASSERT_NE(box, nullptr);
          // the close button of the frame, or Alt+F4 held down and repeating
          for (int i = 0; i < 3; ++i) Drv->RequestClose(main);
        },
        [&] {
          // None of the three requests reached Main as WM_CLOSE. They left the box active, so the
          // Enter below goes to it.
          EXPECT_EQ(closes, 0);
          EXPECT_EQ(GetActiveWindow(), box);
          Drv->PressKey(VK_RETURN);
        }});
  EXPECT_EQ(MessageBox(main, u"Conversion is currently in progress.", u"Information", MB_OK), IDOK);
  EXPECT_FALSE(IsWindow(box));
  // once the box is gone the window closes again
  Drv->RequestClose(main);
  // No dialog loop is running any more, so the test has to pump the messages itself before the
  // close can arrive.
  Pump();
  EXPECT_EQ(closes, 1);
}

TEST_F(ShellDialogs, AWindowOpenedFromAStayOnTopWindowOpensAboveItWithTheFocus) {
  HWND hidden = Make("App", WS_POPUP, 0, 0, 0, 0);  // a program's hidden window as the owner
  HWND onTop = Make("OnTop", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 400, 300, nullptr, WS_EX_TOPMOST);
  SetActiveWindow(onTop);
  // An owned window lies above its owner anyway, so the first case could pass without special
  // care. In the second the owner is hidden and not topmost, so the box gains nothing from it and
  // must still come out above the topmost window.
  for (HWND owner : {onTop, hidden}) {
    SCOPED_TRACE(owner == onTop ? "owned by it" : "owned by a hidden window");
    User({[&] {
      HWND box = DialogWindow();
      ASSERT_NE(box, nullptr);
      // Walks the top-level windows from the front to the back and passes over invisible ones,
      // such as the hidden owner, which may lie further forward without covering anything.
      HWND first = GetTopWindow(nullptr);
      while (first && !IsWindowVisible(first)) first = GetWindow(first, GW_HWNDNEXT);
      EXPECT_EQ(first, box);
      RECT r{};
      GetWindowRect(box, &r);
      // A second check of the stacking order by hit testing: the point lies just inside the box's
      // corner, and OnTop would be found there if it covered the box.
      EXPECT_EQ(WindowFromPoint(POINT{r.Left + 5, r.Top + 5}), box);
      EXPECT_EQ(GetActiveWindow(), box);
      EXPECT_TRUE(IsChild(box, GetFocus()));
      Drv->PressKey(VK_RETURN);
    }});
    EXPECT_EQ(MessageBox(owner, u"Over it", u"Information", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(DialogWindow(), nullptr);
  }
}

TEST_F(ShellDialogs, MessageBoxesDrawTheSystemIcons) {
  struct Case {
    UINT Type;
    const char* File;
    POINT At;       // a point of the picture's body, off its sign
    COLORREF Body;  // the body's colour
  } cases[] = {{MB_ICONINFORMATION, "message-box-information.png", {24, 22}, RGB(0x2A, 0x6C, 0xD4)},
               {MB_ICONWARNING, "message-box-warning.png", {20, 22}, RGB(0xFF, 0xD0, 0x28)},
               {MB_ICONERROR, "message-box-error.png", {24, 16}, RGB(0xD8, 0x2C, 0x20)},
               {MB_ICONQUESTION, "message-box-question.png", {24, 22}, RGB(0x2A, 0x6C, 0xD4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    User({[&] {
      HWND box = DialogWindow();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(Drv->SaveToPng(box, c.File));
      // The icon is a child control of its own, so the sample points in the table are relative to
      // the icon and do not depend on the size or layout of the box.
      HWND icon = GetDlgItem(box, 0xFFF0);
      ASSERT_NE(icon, nullptr);
      HDC dc = GetDC(icon);
      // The colour must match exactly, so a sample point has to lie in a flat part of the picture,
      // away from blended edges.
      EXPECT_EQ(GetPixel(dc, c.At.X, c.At.Y), c.Body);
      ReleaseDC(icon, dc);
      Drv->PressKey(VK_RETURN);
    }});
    MessageBox(nullptr, u"The file could not be opened.", u"Quenvar", MB_OK | c.Type);
  }
  // the icons as pictures: 32 x 32 with their own colours, not a ring
  ICONINFO ii{};
  // GetIconInfo makes two new bitmaps that belong to the caller, hence the two DeleteObject calls
  // below. The icon itself comes from LoadIcon, is shared and must not be destroyed. A null
  // hbmColor would mean a black and white icon.
  ASSERT_TRUE(GetIconInfo(LoadIcon(0, MAKEINTRESOURCEW(IDI_INFORMATION)), &ii));
  EXPECT_NE(ii.hbmColor, nullptr);
  BITMAP bm{};
  GetObject(ii.hbmColor, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
}

TEST_F(ShellDialogs, KeysChooseTheButtonsOfAMessageBoxWindow) {
  // One box and the keys that answer it. In Keys, VK_SHIFT goes down and stays down until a 0 lets
  // it up, 'A' to 'Z' are typed as text, and other codes are pressed and released. So {VK_SHIFT,
  // VK_TAB, 0, VK_SPACE} goes back from OK, wraps round to Cancel, releases Shift and presses the
  // button with Space.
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
    // Every key becomes a step of its own, so the box has dealt with one key before the next
    // arrives. That matters for Esc in the Yes/No case: it must leave the box open for the letter
    // that follows.
    for (uint8_t k : c.Keys) {
      if (k == VK_SHIFT) {
        shiftHeld = true;
        steps.push_back([this] { Drv->KeyDown(VK_SHIFT); });
      } else if (k == 0) {
        steps.push_back([this] { Drv->KeyUp(VK_SHIFT); });
        shiftHeld = false;
      } else if (k >= 'A' && k <= 'Z') {
        // Adding 32 makes the small letter, 'N' (78) becoming 'n' (110). The box gets it as typed
        // text without Alt, and still takes it as the button's mnemonic.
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
    // The buttons stand in a row centred at the bottom, so with two of them a point 40 pixels
    // right of the middle falls on the second, No. It is 23 pixels above the lower edge of the
    // client area. Click works in screen coordinates, hence the conversion.
    POINT p{c.Width() / 2 + 40, c.Height() - 12 - 11};
    ClientToScreen(box, &p);
    Drv->Click(p.X, p.Y);
  }});
  EXPECT_EQ(MessageBox(main, u"Proceed?", u"Question", MB_YESNO), IDNO);
}

TEST_F(ShellDialogs, AQuitDuringAMessageBoxEndsItAndReachesTheOuterLoop) {
  // The box gives up with 0, which is no button's id, but must not swallow the quit. WM_QUIT has
  // to be in the queue again with its exit code 3, or the program's outer loop would go on
  // running.
  User({[] { PostQuitMessage(3); }});
  EXPECT_EQ(MessageBox(nullptr, u"Wait", u"Information", MB_OK), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace

namespace {

// ---- Open and save dialogs ------------------------------------------------------------------
// The filter as callers build it: "|" between the parts becomes NUL.
std::u16string Filter(const std::u16string& bars) {
  std::u16string f = bars;
  for (auto& c : f)
    if (c == u'|') c = 0;
  // Callers end their text with "|", which is a NUL by now, so this second one makes the double
  // NUL that closes the list. "AVI|*.avi|" becomes AVI, NUL, *.avi, NUL, NUL.
  return f + u'\0';
}

// Fixture with a folder of small files and an OPENFILENAMEW ready for use, in which a test changes
// just the fields it is about. Ofn holds plain pointers into Folder, FilterText and Buffer, so
// those strings must not be changed or replaced while a dialog uses the record.
class ShellFileDialogs : public ShellDialogs {
 protected:
  void SetUp() override {
    ShellDialogs::SetUp();
    // Creates "sub" before the loop below writes sub/d.avi into it.
    std::filesystem::create_directories(Dir.Path() / "sub");
    for (const char* f : {"a.avi", "b.avi", "c.mp4", "sub/d.avi", "keep.mp4"}) qvTest::WriteFile(Dir.Path() / f, "x");
    Folder = UTF8ToString(Dir.Path().string());
    FilterText = Filter(u"All Supported Files|*.avi; *.mp4|AVI Files (*.avi)|*.avi|");
    Ofn = OPENFILENAMEW{};
    Ofn.lStructSize = sizeof(OPENFILENAMEW);
    Ofn.lpstrFilter = FilterText.c_str();
    // Filter indexes count from 1, so this is "All Supported Files" and 2 is "AVI Files (*.avi)".
    Ofn.nFilterIndex = 1;
    Ofn.lpstrFile = Buffer;
    Ofn.nMaxFile = 1024;
    Ofn.lpstrInitialDir = Folder.c_str();
    // lpstrFile is input as well as output: the dialog reads its initial name from it. The array
    // is not initialised otherwise, so without this line the dialog would read garbage.
    Buffer[0] = 0;
  }
  // The names in the buffer, split at the NULs, up to the double NUL.
  std::vector<String> Result() const {
    std::vector<String> parts;
    // Each turn adds the name at p and then steps over it and its NUL, so an empty name, the
    // second NUL of the end, stops the loop. One file gives a single part, its full name; several
    // give the folder first and then the bare names. An empty buffer gives no parts.
    for (const char16_t* p = Buffer; *p; p += parts.back().size() + 1) parts.emplace_back(p);
    return parts;
  }

  qvTest::TTempDir Dir{"qv-files"};
  String Folder;
  std::u16string FilterText;
  OPENFILENAMEW Ofn{};
  char16_t Buffer[1024];
};

TEST_F(ShellFileDialogs, AScriptedOpenDialogGivesSeveralFilesInTheFolderAndNamesForm) {
  Ofn.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER;
  // One name is given in full and the other relative to the dialog's folder. Both are in the same
  // folder, which the result needs, as it names the folder once and then the bare files.
  auto chosen = qvShell::AnswerFiles({Folder + u"/b.avi", u"a.avi"});
  chosen.FilterIndex = 2;
  qvShell::SetDialogAnswers({chosen});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  EXPECT_EQ(Result(), (std::vector<String>{Folder, u"b.avi", u"a.avi"}));
  // The offset of the first file name, just past the folder and its NUL.
  EXPECT_EQ(Ofn.nFileOffset, Folder.size() + 1);
  EXPECT_EQ(Ofn.nFilterIndex, 2u);
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Kind, qvShell::dkOpenFile);
  EXPECT_EQ(asked[0].Caption, u"Open");
  EXPECT_EQ(asked[0].Folder, Folder);
  // The request keeps the index the caller came with; the 2 chosen in the answer shows up in Ofn
  // alone.
  EXPECT_EQ(asked[0].FilterIndex, 1);
  ASSERT_EQ(asked[0].Filters.size(), 2u);
  EXPECT_EQ(asked[0].Filters[0], (std::pair<String, String>{u"All Supported Files", u"*.avi; *.mp4"}));
  EXPECT_EQ(asked[0].Filters[1].first, u"AVI Files (*.avi)");

  // one file comes back as its full name; a folder as the initial name is where the dialog starts
  qvShell::SetDialogAnswers({qvShell::AnswerFiles({u"sub/d.avi"})});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  EXPECT_EQ(Result(), std::vector<String>{Folder + u"/sub/d.avi"});
  // In a full name the offset points at the last part: five characters, "/sub/", stand between the
  // folder and "d.avi". nFileExtension is the index just after the dot, so the character before it
  // is the dot itself.
  EXPECT_EQ(Ofn.nFileOffset, Folder.size() + 5);
  EXPECT_EQ(Buffer[Ofn.nFileExtension - 1], u'.');
}

TEST_F(ShellFileDialogs, AMissingFileIsRefusedWithAMessageAndTheDialogAsksAgain) {
  Ofn.Flags = OFN_FILEMUSTEXIST;
  // One answer for each window in turn: the open dialog with a missing file, the message box
  // saying so, and the open dialog that comes back.
  qvShell::SetDialogAnswers(
      {qvShell::AnswerFiles({u"gone.avi"}), qvShell::Answer(IDOK), qvShell::AnswerFiles({u"c.mp4"})});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  EXPECT_EQ(Result(), std::vector<String>{Folder + u"/c.mp4"});
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].Kind, qvShell::dkMessageBox);
  EXPECT_EQ(asked[1].Text, Folder + u"/gone.avi\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(asked[2].Kind, qvShell::dkOpenFile);
}

TEST_F(ShellFileDialogs, SavingOverAFileAsksFirstAndTheDefaultExtensionIsAdded) {
  Ofn.Flags = OFN_OVERWRITEPROMPT;
  Ofn.lpstrDefExt = u"mp4";
  Ofn.lpstrTitle = u"Save Snapshot";
  // "keep" has no extension, so it becomes keep.mp4, which exists, and the question is asked. No
  // leads back to the save dialog and Yes accepts the name, which makes four requests for one
  // call.
  qvShell::SetDialogAnswers({qvShell::AnswerFiles({u"keep"}), qvShell::Answer(IDNO), qvShell::AnswerFiles({u"keep"}),
                             qvShell::Answer(IDYES)});
  ASSERT_TRUE(GetSaveFileName(&Ofn));
  EXPECT_EQ(Result(), std::vector<String>{Folder + u"/keep.mp4"});
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].Kind, qvShell::dkSaveFile);
  // The question takes over the title the caller gave the dialog.
  EXPECT_EQ(asked[1].Caption, u"Save Snapshot");
  EXPECT_EQ(asked[1].Text, Folder + u"/keep.mp4 already exists.\nDo you want to replace it?");
  EXPECT_EQ(asked[1].Flags, MB_YESNO | MB_ICONWARNING);
}

TEST_F(ShellFileDialogs, CancelSmallBuffersAndBadRecordsFail) {
  // Two answers are enough for the three calls, because the last one is turned down for its
  // structure size before an answer is needed. An error code of 0 is what tells a cancelled dialog
  // from one that failed.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::AnswerFiles({u"a.avi"})});
  EXPECT_FALSE(GetOpenFileName(&Ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // "a.avi" alone would fit in 8 characters, but a single file is returned with its full path,
  // which does not.
  Ofn.nMaxFile = 8;
  EXPECT_FALSE(GetOpenFileName(&Ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  Ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&Ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(ShellFileDialogs, TheOpenWindowBrowsesFoldersAndChoosesATypedName) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
  Ofn.hwndOwner = main;
  Ofn.Flags = OFN_FILEMUSTEXIST;
  User({[&] {
          ASSERT_NE(DialogWindow(), nullptr);
          EXPECT_EQ(TextOf(DialogWindow()), u"Open");
          EXPECT_FALSE(IsWindowEnabled(main));
          // Typing and Enter are separate steps throughout, so the dialog has taken in the text
          // before Enter acts on it.
          Drv->TypeText(u"sub");
        },
        [&] { Drv->PressKey(VK_RETURN); },  // a folder's name opens the folder
        [&] { Drv->TypeText(u"x.avi"); },
        [&] { Drv->PressKey(VK_RETURN); },  // not there: a message box over the dialog
        [&] {
          // the message box is owned by the dialog, which it holds disabled
          HWND top = GetActiveWindow();
          // The message box and the dialog below it carry the same title, so a search among the
          // windows could find either. The box is therefore taken as the active window and the
          // dialog as its owner.
          HWND owner = GetWindow(top, GW_OWNER);
          ASSERT_NE(owner, nullptr);
          EXPECT_FALSE(IsWindowEnabled(owner));
          EXPECT_EQ(TextOf(top), u"Open");
          EXPECT_TRUE(IsWindowEnabled(top));
          Drv->PressKey(VK_RETURN);
        },
        [&] {
          // Five Backspaces remove the refused "x.avi", which stays in the name field after the
          // message box. The dialog also stays in "sub", so "d.avi" is found there.
          for (int i = 0; i < 5; ++i) Drv->PressKey(VK_BACK);
          Drv->TypeText(u"d.avi");
        },
        [&] { Drv->PressKey(VK_RETURN); }});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  EXPECT_EQ(Result(), std::vector<String>{Folder + u"/sub/d.avi"});
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(DialogWindow(), nullptr);

  User({[&] { Drv->PressKey(VK_ESCAPE); }});
  EXPECT_FALSE(GetOpenFileName(&Ofn));
}

TEST_F(ShellFileDialogs, TheOpenWindowSelectsSeveralFilesFromItsList) {
  Ofn.Flags = OFN_ALLOWMULTISELECT;
  Ofn.nFilterIndex = 2;  // AVI only: "..", "sub/", "a.avi", "b.avi"
  User({[&] {
          // The dialog opens with the focus in the name field, and the list comes just before it
          // in the Tab order.
          Drv->KeyDown(VK_SHIFT);
          Drv->PressKey(VK_TAB);
          Drv->KeyUp(VK_SHIFT);
        },                               // the list
        [&] { Drv->PressKey(VK_END); },  // b.avi
        [&] { Drv->PressKey(VK_UP); },   // a.avi alone
        [&] {
          // Ctrl+Down moves the caret without touching the selection; a plain Down would drop
          // a.avi and select b.avi in its place. Space then marks b.avi as well.
          Drv->KeyDown(VK_CONTROL);
          Drv->PressKey(VK_DOWN);  // the caret to b.avi, a.avi stays marked
          Drv->KeyUp(VK_CONTROL);
          Drv->PressKey(VK_SPACE);
        },
        [&] {
          Drv->KeyDown(VK_SHIFT);
          Drv->PressKey(VK_TAB);
          Drv->KeyUp(VK_SHIFT);
        },  // Up button
        [&] {
          // The first Tab leads back into the list and the others out of it again. The two marks
          // have to survive the focus passing through.
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_TAB);
        },
        [&] { Drv->PressKey(VK_RETURN); }});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  EXPECT_EQ(Result(), (std::vector<String>{Folder, u"a.avi", u"b.avi"}));
}

TEST_F(ShellFileDialogs, ANameWithQuotesSpacesAndAccentsIsTakenTypedPickedOrDoubleClicked) {
  std::filesystem::create_directories(Dir.Path() / "odd");
  const std::string odd = "say \"hi\" \xC3\xA9t\xC3\xA9.avi";
  qvTest::WriteFile(Dir.Path() / "odd" / odd, "x");
  const String oddFolder = Folder + u"/odd", name = UTF8ToString(odd);
  Ofn.lpstrInitialDir = oddFolder.c_str();
  // With several files allowed, the name field can hold a list of quoted names. A single real name
  // that contains quotes and spaces must still be taken whole and not be split at them.
  Ofn.Flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
  // Looks the list up at each call, because the dialog does not exist yet when the lambda is made
  // and every case opens a new one.
  auto list = [] { return GetDlgItem(FindWindow(u"#32770", nullptr), 200); };
  struct Case {
    const char* how;
    std::vector<std::function<void()>> steps;
  } cases[] = {
      {"typed", {[&] { Drv->TypeText(name); }, [&] { Drv->PressKey(VK_RETURN); }}},
      {"picked in the list, then Open",
       {[&] {
          Drv->KeyDown(VK_SHIFT);
          Drv->PressKey(VK_TAB);
          Drv->KeyUp(VK_SHIFT);
          Drv->PressKey(VK_END);
        },
        [&] {
          Drv->KeyDown(VK_MENU);
          Drv->PressKey('O');
          Drv->KeyUp(VK_MENU);
        }}},
      {"double-clicked", {[&] {
         RECT r{};
         SendMessage(list(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));  // "..", then the file
         POINT p{r.Left + 20, (r.Top + r.Bottom) / 2};
         ClientToScreen(list(), &p);
         // Two clicks at the same point make the double click, which chooses the file without the
         // Open button.
         Drv->Click(p.X, p.Y);
         Drv->Click(p.X, p.Y);
       }}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    User(c.steps);
    // User() rewinds the steps but leaves Stuck as it is. Clearing it gives each case its own
    // failure message and its own quit if its dialog stays open.
    Stuck = false;
    ASSERT_TRUE(GetOpenFileName(&Ofn));
    EXPECT_EQ(Result(), std::vector<String>{oddFolder + u"/" + name});
    EXPECT_EQ(DialogWindow(), nullptr) << "no \"File not found.\" box";
  }
}

TEST_F(ShellFileDialogs, FilesOfTypeIsADropDownListThatFiltersTheFiles) {
  auto count = [] { return SendMessage(GetDlgItem(FindWindow(u"#32770", nullptr), 200), LB_GETCOUNT, 0, 0); };
  User({[&] {
          HWND type = GetDlgItem(DialogWindow(), 400);
          char16_t cls[32] = {};
          GetClassName(type, cls, 32);
          EXPECT_EQ(String(cls), u"COMBOBOX");
          // The two lowest style bits of a combo box tell its kind, and CBS_DROPDOWNLIST has both
          // set, so the mask isolates the kind from the other styles.
          EXPECT_EQ(GetWindowLong(type, GWL_STYLE) & 3, LONG(CBS_DROPDOWNLIST));
          EXPECT_EQ(SendMessage(type, CB_GETCOUNT, 0, 0), 2);
          EXPECT_EQ(TextOf(type), u"All Supported Files");
          EXPECT_EQ(count(), 6) << "\"..\", \"sub/\", a.avi, b.avi, c.mp4, keep.mp4";
          EXPECT_TRUE(Drv->SaveToPng(DialogWindow(), "open-dialog.png"));
          Drv->KeyDown(VK_MENU);
          Drv->PressKey('T');  // "Files of &type:" gives the focus to its list
          Drv->KeyUp(VK_MENU);
        },
        [&] {
          EXPECT_EQ(GetFocus(), GetDlgItem(DialogWindow(), 400));
          Drv->PressKey(VK_DOWN);
        },
        [&] {
          EXPECT_EQ(TextOf(GetDlgItem(DialogWindow(), 400)), u"AVI Files (*.avi)");
          // Down changes the choice without opening the list, and the files are filtered at once:
          // c.mp4 and keep.mp4 go, while "..", "sub/" and the two AVI files stay.
          EXPECT_EQ(count(), 4);
          Drv->PressKey(VK_ESCAPE);
        }});
  EXPECT_FALSE(GetOpenFileName(&Ofn));
}

TEST_F(ShellFileDialogs, WithoutAFolderTheDialogStartsAtHomeThenWhereAFileWasLastChosen) {
  const String home = GetEnvironmentVariable(u"HOME");
  // Puts HOME back however the test ends, also when a failed ASSERT returns early; otherwise later
  // tests would run with a home folder that is gone.
  auto restore = ScopeExit([&] { SetEnvironmentVariable(u"HOME", home); });
  SetEnvironmentVariable(u"HOME", Folder);
  Ofn.lpstrInitialDir = nullptr;
  qvShell::SetDialogAnswers({qvShell::AnswerFiles({Folder + u"/sub/d.avi"}), qvShell::Answer(IDCANCEL)});
  ASSERT_TRUE(GetOpenFileName(&Ofn));
  // The first call left the full name of d.avi in the buffer. Emptying it makes sure the second
  // dialog finds its folder from the last choice and not from an initial name.
  Buffer[0] = 0;
  EXPECT_FALSE(GetOpenFileName(&Ofn));
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Folder, Folder) << "home, not the working folder " << StringToUTF8(GetCurrentDir());
  EXPECT_EQ(asked[1].Folder, Folder + u"/sub");
}

}  // namespace

namespace {

// ---- The folder browser ---------------------------------------------------------------------
// The callback of a caller that preselects a folder and centres the browser,
// and writes down what it hears.
struct TBrowseLog {
  String Preselect;
  std::vector<String> Selections;
  std::vector<String> Failed;
  HWND Window = nullptr;
  int KeepOpen = 0;  // answers to failed validations that keep the browser open
  String Refuse;     // a folder for which OK is switched off
};

// Gets the TBrowseLog through lParam of BROWSEINFOW, so the log must live as long as the browser.
// The return value counts only for a failed validation; the other messages give 0.
int BrowseCallback(HWND wnd, UINT msg, LPARAM lParam, LPARAM data) {
  auto* log = reinterpret_cast<TBrowseLog*>(data);
  switch (msg) {
    case BFFM_INITIALIZED: {
      log->Window = wnd;
      // The selection made here is reported back as BFFM_SELCHANGED, so a preselected folder is
      // the first entry in Selections.
      if (!log->Preselect.empty())
        SendMessage(wnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(log->Preselect.c_str()));
      RECT r{};
      GetWindowRect(wnd, &r);
      SetWindowPos(wnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      break;
    }
    case BFFM_SELCHANGED: {
      char16_t path[MAX_PATH];
      // Fails for items that are no folder on disk, such as "Computer". path is then not filled,
      // so each use of it below checks fs first.
      const bool fs = SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
      log->Selections.push_back(fs ? String(path) : String(u"(virtual)"));
      // Sent at every change of selection and not just for the refused folder, so that OK is
      // switched on again when the user moves on from it.
      SendMessage(wnd, BFFM_ENABLEOK, 0, !log->Refuse.empty() && fs && String(path) == log->Refuse ? 0 : 1);
      break;
    }
    case BFFM_VALIDATEFAILEDW:
      log->Failed.push_back(reinterpret_cast<LPCWSTR>(lParam));
      // 1 keeps the browser open and 0 lets it close. With KeepOpen at 1 the first failure gives 1
      // and lowers it to 0, and the second gives 0.
      return log->KeepOpen-- > 0 ? 1 : 0;
    default: break;
  }
  return 0;
}

// Fixture with a small folder tree and a BROWSEINFOW wired to BrowseCallback and Log. Info points
// into Name and Log, which is why they are members and live through each call of Browse().
class ShellBrowse : public ShellDialogs {
 protected:
  void SetUp() override {
    ShellDialogs::SetUp();
    std::filesystem::create_directories(Dir.Path() / "Videos/x");
    std::filesystem::create_directories(Dir.Path() / "Music");
    Folder = UTF8ToString(Dir.Path().string());
    Info = BROWSEINFOW{};
    Info.pszDisplayName = Name;
    Info.lpszTitle = u"Select Output Folder";
    Info.ulFlags = 0x53;
    Info.lpfn = &BrowseCallback;
    Info.lParam = reinterpret_cast<LPARAM>(&Log);
  }
  // Runs the browser and turns its outcome into one string: the path, "(virtual)" for an item
  // without one, or "(cancelled)" when no item comes back. The returned item list belongs to the
  // caller, so it is freed here once the path has been copied out.
  String Browse() {
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolder(&Info);
    if (!pidl) return u"(cancelled)";
    char16_t path[MAX_PATH];
    const String result = SHGetPathFromIDList(pidl, path) ? String(path) : String(u"(virtual)");
    CoTaskMemFree(pidl);
    return result;
  }

  qvTest::TTempDir Dir{"qv-browse"};
  String Folder;
  BROWSEINFOW Info{};
  char16_t Name[MAX_PATH] = {};
  TBrowseLog Log;
};

TEST_F(ShellBrowse, AScriptedBrowserRunsTheCallbacksOnAHiddenWindowAndGivesTheFolder) {
  Log.Preselect = Folder + u"/Music";
  qvShell::SetDialogAnswers({qvShell::AnswerFolder(Folder + u"/Videos")});
  EXPECT_EQ(Browse(), Folder + u"/Videos");
  EXPECT_EQ(String(Name), u"Videos");
  const auto& asked = qvShell::Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Kind, qvShell::dkBrowseFolder);
  EXPECT_EQ(asked[0].Text, u"Select Output Folder");
  EXPECT_EQ(asked[0].Flags, 0x53u);
  // The request is recorded after the callback has had BFFM_INITIALIZED, so it already shows the
  // folder selected there.
  EXPECT_EQ(asked[0].Folder, Folder + u"/Music");  // what the callback selected
  EXPECT_EQ(asked[0].Window, Log.Window);
  EXPECT_FALSE(IsWindow(Log.Window));
  // The scripted choice goes through the same selection message as a user's click, so the callback
  // hears of it after the preselected folder.
  EXPECT_EQ(Log.Selections, (std::vector<String>{Folder + u"/Music", Folder + u"/Videos"}));
}

TEST_F(ShellBrowse, TheComputerHasNoPathAndCancelGivesNothing) {
  qvShell::SetDialogAnswers({qvShell::AnswerFolder(u""), qvShell::Answer(IDCANCEL)});
  // Choosing an item without a path is not a cancel: an item list comes back and the display name
  // is filled in, and just the lookup of a path fails.
  EXPECT_EQ(Browse(), u"(virtual)");
  EXPECT_EQ(String(Name), u"Computer");
  EXPECT_EQ(Browse(), u"(cancelled)");
}

TEST_F(ShellBrowse, ATypedNameThatIsNoFolderGoesToTheCallbackWhichMayKeepTheBrowserOpen) {
  // Traced through the three answers: "nope" fails, the callback returns 1 and KeepOpen drops to
  // 0, so the browser asks again. "Music" exists but has OK switched off, so it is asked again
  // without an entry in Failed. "nope again" fails, the callback returns 0 and the browser closes
  // without a folder.
  Log.KeepOpen = 1;
  Log.Refuse = Folder + u"/Music";
  qvShell::SetDialogAnswers({qvShell::AnswerFolder(u"nope"),             // kept open
                             qvShell::AnswerFolder(Folder + u"/Music"),  // OK switched off: asked again
                             qvShell::AnswerFolder(u"nope again")});     // closed
  EXPECT_EQ(Browse(), u"(cancelled)");
  EXPECT_EQ(Log.Failed, (std::vector<String>{u"nope", u"nope again"}));
  EXPECT_EQ(qvShell::Requests().size(), 3u);
}

// The label of the tree's selected item.
String SelectedFolder(HWND tree) {
  TVITEMW it{};
  char16_t text[MAX_PATH] = {};
  it.mask = TVIF_TEXT;
  it.hItem = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  it.pszText = text;
  it.cchTextMax = MAX_PATH;
  // With no selected item, or when the tree does not give its text, the result is an empty string,
  // so a comparison with a folder's name fails cleanly.
  if (!it.hItem || !SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return String();
  return text;
}

TEST_F(ShellBrowse, TheBrowserWindowShowsTheTreeOpenAtTheGivenFolderAndChoosesTheSelectedOne) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
  Info.hwndOwner = main;
  Info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  Log.Preselect = Folder;
  User({[&] {
          HWND wnd = DialogWindow();
          // The visible dialog must be the window the callback was given, or the callback would
          // have centred and filled some other one.
          ASSERT_EQ(wnd, Log.Window);
          EXPECT_TRUE(IsWindowVisible(wnd));
          EXPECT_FALSE(IsWindowEnabled(main));
          RECT r{};
          GetWindowRect(wnd, &r);
          EXPECT_EQ(r.Left, (GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2);  // the callback centred it
          // the tree has the focus, with the given folder selected and in view
          HWND tree = GetFocus();
          ASSERT_TRUE(IsChild(wnd, tree));
          EXPECT_EQ(SelectedFolder(tree), String(Dir.Path().filename().u16string()));
          RECT row{};
          const auto item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
          std::memcpy(static_cast<void*>(&row), &item, sizeof item);  // the item goes in the rectangle
          ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
          RECT client{};
          GetClientRect(tree, &client);
          EXPECT_TRUE(row.Top >= 0 && row.Bottom <= client.Bottom) << "the selected folder is scrolled into view";
          EXPECT_TRUE(Drv->SaveToPng(wnd, "folder-chooser.png"));
          Drv->PressKey(VK_RIGHT);  // opens: "Music", "Videos"
        },
        [&] {
          Drv->PressKey(VK_DOWN);
          Drv->PressKey(VK_DOWN);
        },  // "Videos"
        [&] {
          Drv->PressKey(VK_RIGHT);
          Drv->PressKey(VK_DOWN);
        },  // "x"
        [&] {
          // The focus has to leave the tree before Enter is pressed, and the selection must stay
          // on "x" while it does.
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_TAB);
        },  // past "Make New Folder" to OK
        [&] { Drv->PressKey(VK_RETURN); }});
  EXPECT_EQ(Browse(), Folder + u"/Videos/x");
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(Log.Selections.back(), Folder + u"/Videos/x");
}

TEST_F(ShellBrowse, LettersTypedInTheTreePickFoldersByNameAndAltGivesTheButtonMnemonic) {
  Info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  Log.Preselect = Folder;
  // Kept outside the steps because later ones still ask for the tree's selection, by which time
  // the focus may be elsewhere.
  HWND tree = nullptr;
  User({[&] {
          tree = GetFocus();
          Drv->PressKey(VK_RIGHT);
        },
        [&] { Drv->TypeText(u"mu"); },  // "m" is the mnemonic of "Make New Folder": here it is a letter
        [&] {
          EXPECT_EQ(SelectedFolder(tree), u"Music");
          EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "New Folder")) << "a letter made a folder";
          EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "Music" / "New Folder"));
          // the edit box shows the selected folder's name
          EXPECT_EQ(TextOf(GetDlgItem(DialogWindow(), 300)), u"Music");
          Drv->KeyDown(VK_MENU);
          Drv->PressKey('M');
          Drv->KeyUp(VK_MENU);
        },
        [&] {
          // With Alt the same letter is the button's mnemonic. The new folder is made inside the
          // selected "Music" and becomes the selection itself, so Enter returns it.
          EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / "Music" / "New Folder"));
          EXPECT_EQ(SelectedFolder(tree), u"New Folder");
          Drv->PressKey(VK_RETURN);
        }});
  EXPECT_EQ(Browse(), Folder + u"/Music/New Folder");
}

TEST_F(ShellBrowse, ColourAndFontDialogsAnswerFromTheScript) {
  qvShell::TDialogAnswer colour = qvShell::Answer(IDOK);
  colour.Color = RGB(10, 20, 30);
  qvShell::TDialogAnswer font = qvShell::Answer(IDOK);
  // A negative height is the height of the characters in pixels, and the point size is in tenths:
  // 120 means 12 points, which at 96 dots per inch is 12 * 96 / 72 = 16 pixels.
  font.Font.lfHeight = -16;
  font.PointSize = 120;
  qvShell::SetDialogAnswers({colour, font, qvShell::Answer(IDCANCEL)});
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(1, 2, 3);
  // With this flag rgbResult is also input, the colour the dialog starts from, and that is what
  // the request shows below.
  cc.Flags = CC_RGBINIT;
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  EXPECT_EQ(qvShell::Requests()[0].Color, RGB(1, 2, 3));
  LOGFONTW lf{};
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_FALSE(ChooseColor(&cc));
  // The third answer cancels, and the colour of the earlier call stays untouched.
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

}  // namespace

namespace {

TEST_F(ShellDialogs, TheColourWindowTakesAListedColourAndTypedChannels) {
  HWND main = Make("Main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
  COLORREF custom[16] = {};
  custom[0] = RGB(1, 2, 3);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = main;
  cc.lpCustColors = custom;
  User({[&] {
          EXPECT_EQ(TextOf(DialogWindow()), u"Color");
          EXPECT_FALSE(IsWindowEnabled(main));
          Drv->PressKey(VK_END);                                // the last custom colour
          Drv->PressKey(VK_HOME);                               // "Black"
          for (int i = 0; i < 15; ++i) Drv->PressKey(VK_DOWN);  // "White"
        },
        [&] {
          Drv->PressKey(VK_TAB);
          // Tab selects the text of the field it enters, so "10" replaces the 255 that came from
          // "White" and is not added to it.
          Drv->TypeText(u"10");
        },  // red, typed over
        [&] {
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_TAB);
          Drv->TypeText(u"999");
        },  // blue, at most 255
        [&] { Drv->PressKey(VK_RETURN); }});
  ASSERT_TRUE(ChooseColor(&cc));
  // Red is the typed 10, green keeps the 255 of "White" because the Tabs passed it by, and blue is
  // 999 cut down to 255.
  EXPECT_EQ(cc.rgbResult, RGB(10, 255, 255));
  EXPECT_TRUE(IsWindowEnabled(main));

  // text that is no number keeps the window open
  User({[&] {
          // This dialog needs Esc at the end: Enter with "x" in the red field is refused, and the
          // third step runs just because the window is still open.
          Drv->PressKey(VK_TAB);
          Drv->TypeText(u"x");
        },
        [&] { Drv->PressKey(VK_RETURN); },
        [&] {
          EXPECT_NE(DialogWindow(), nullptr);
          Drv->PressKey(VK_ESCAPE);
        }});
  EXPECT_FALSE(ChooseColor(&cc));
}

TEST_F(ShellDialogs, TheFontWindowGivesFamilyStyleAndSize) {
  LOGFONTW lf{};
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  User({[&] {
          EXPECT_EQ(TextOf(DialogWindow()), u"Font");
          Drv->PressKey(VK_RETURN);  // no family chosen yet: stays open
        },
        [&] {
          ASSERT_NE(DialogWindow(), nullptr);
          Drv->PressKey(VK_DOWN);  // the first family
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_DOWN);  // "Italic"
          Drv->PressKey(VK_TAB);
          Drv->PressKey(VK_DOWN);  // from 10 to 11 points
        },
        [&] { Drv->PressKey(VK_RETURN); }});
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_NE(lf.lfFaceName[0], u'\0');
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfWeight, 400);
  // The size is in tenths of a point, so 11 points are 110, while lfHeight below is in pixels for
  // the screen's resolution: at 96 dots per inch, 11 * 96 / 72 is 14.67, rounded to 15 and stored
  // as -15.
  EXPECT_EQ(cf.iPointSize, 110);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(lf.lfHeight, -MulDiv(11, GetDeviceCaps(dc, LOGPIXELSY), 72));
  ReleaseDC(nullptr, dc);

  // the font asked with comes selected
  lf.lfWeight = 700;
  lf.lfItalic = 0;
  // 14 points come to 18.67 pixels, rounded to 19. Going back, 19 pixels are 14.25 points, and the
  // window has to settle on 14 for the 140 expected below.
  lf.lfHeight = -MulDiv(14, 96, 72);
  // CF_INITTOLOGFONTSTRUCT makes the window start from lf. Without a family chosen, the single
  // Enter below would leave it open, as in the first part of the test.
  cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
  // Copied first, because ChooseFont writes its result into the same lf.
  const String face = lf.lfFaceName;
  User({[&] { Drv->PressKey(VK_RETURN); }});
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_EQ(String(lf.lfFaceName), face);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(cf.iPointSize, 140);
}

}  // namespace
