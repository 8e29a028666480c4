// The application and its forms: modal forms with their results (also while
// a worker thread hands work over), closing and release, exceptions from
// handlers, hints, the screen, hidden message windows and the main loop.

#include <atomic>
#include <stdexcept>
#include <thread>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Threads.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace {

// Helpers shared by the tests below. Forms are owned by the Application and buttons by their form,
// so a test deletes a form itself only where the deletion matters or the form would be in the way.
class App : public TFrameworkTest {
 protected:
  TForm* MakeForm(Integer L, Integer T, Integer W = 300, Integer H = 200) {
    auto* f = new TForm(Application);
    // Keeps the form at the bounds given next, since the tests compute screen positions from them.
    f->SetPosition(poDesigned);
    f->SetBounds(L, T, W, H);
    return f;
  }
  TTestButton* Button(TForm* f, Integer L, Integer T) {
    auto* b = new TTestButton(f);
    b->SetBounds(L, T, 60, 20);
    b->SetParent(f);
    return b;
  }
  // A click as input only: the loop that waits handles it.
  void InjectClick(TControl* c, Integer x, Integer y) {
    const TPoint p = c->ClientToScreen({x, y});
    Drv->Click(p.X, p.Y);
  }
  // The user's next steps, one each time a loop would wait.
  void Script(std::vector<std::function<void()>> steps) {
    // Queue and index live on the heap because the idle handler runs after this method has
    // returned. The steps themselves usually capture locals of the test by reference, so they must
    // run while the test is still active.
    auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    // The index moves on before its step is called, so a step that starts a waiting loop of its
    // own continues with the next step and does not repeat itself.
    auto index = std::make_shared<size_t>(0);
    Drv->SetIdleHandler([queue, index] {
      if (*index >= queue->size()) {
        // a modal form still open when the script has run out is closed, so
        // that a fault fails the test instead of hanging it
        if (HWND active = GetActiveWindow()) PostMessage(active, WM_CLOSE, 0, 0);
        // False reports that nothing more was done; a step that ran reports true.
        return false;
      }
      (*queue)[(*index)++]();
      return true;
    });
  }
  std::vector<std::string> Log;
};

class TSyncWorker : public TThread {
 public:
  explicit TSyncWorker(TCustomForm* f) : Form(f) {}
  // Waits while Form and Handed still exist, because Execute uses both.
  ~TSyncWorker() override { TerminateAndWait(); }
  // Written on the worker thread and read by the test, hence atomic.
  std::atomic<bool> Handed{false};

 protected:
  void Execute() override {
    // Synchronize returns after the main thread has run the call. Handed therefore becomes true
    // only if the modal loop did pick up work from another thread.
    Synchronize([this] { Form->SetModalResult(mrOk); });
    Handed = true;
  }
  TCustomForm* Form;
};

TEST_F(App, AModalFormReturnsItsResultWhenAWorkersSynchronizedCallSetsIt) {
  TForm* main = MakeForm(0, 0);
  main->Show();
  Pump();
  TForm* dialog = MakeForm(50, 50, 200, 100);
  // Lives outside the OnShow handler, since the worker has to outlast that call and is waited for
  // after the dialog has closed.
  std::unique_ptr<TSyncWorker> worker;
  // Starts as true, so the check further down fails if the activation handler does not run.
  bool mainEnabledDuring = true;
  dialog->SetOnShow([&](TObject*) {
    worker = std::make_unique<TSyncWorker>(dialog);
    worker->Start();
  });
  dialog->SetOnActivate([&](TObject*) { mainEnabledDuring = IsWindowEnabled(main->Handle()); });
  // No input is sent here: the synchronized call alone has to end the modal loop.
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  worker->WaitFor();
  EXPECT_TRUE(worker->Handed);
  EXPECT_FALSE(mainEnabledDuring);
  // The other windows are disabled only for as long as the dialog is modal.
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->FormState().Contains(fsModal));
}

TEST_F(App, AButtonsModalResultClosesTheModalFormUnlessCloseQueryRefuses) {
  TForm* dialog = MakeForm(50, 50, 200, 100);
  TTestButton* ok = Button(dialog, 10, 10);
  ok->SetModalResult(mrOk);
  Integer queries = 0;
  // Refuses the first request and allows the later ones: the counter is 1 at the first click and 2
  // at the second.
  dialog->SetOnCloseQuery([&](TObject*, bool& can) { can = ++queries > 1; });
  dialog->SetOnClose([&](TObject*, TCloseAction& a) { Log.push_back(a == caHide ? "close hide" : "close"); });
  // the second click lands elsewhere on the button, so that it is no double click
  Script({[&] { InjectClick(ok, 5, 5); }, [&] { EXPECT_TRUE(dialog->Visible()); }, [&] { InjectClick(ok, 40, 12); }});
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(queries, 2);
  // A single entry shows that a refused close does not get as far as OnClose. The entry also
  // records that a modal form is offered hiding as its default action.
  EXPECT_EQ(Log, std::vector<std::string>{"close hide"});

  // closing from the window's frame cancels
  Script({[&] { Drv->RequestClose(dialog->Handle()); }});
  // This is the third query, so the handler lets it through, and the result is no longer the
  // button's.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // a visible form cannot become modal
  dialog->Show();
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
}

TEST_F(App, ReleaseInsideAClickFreesTheFormAfterTheClickIsDone) {
  TForm* form = MakeForm(20, 20);
  TTestButton* b = Button(form, 10, 10);
  bool destroyed = false, destroyedDuringClick = false;
  form->SetOnDestroy([&](TObject*) { destroyed = true; });
  b->SetOnClick([&](TObject*) {
    form->Release();
    // Copies the flag straight after Release, while the click handler is still running. A form
    // freed at this point would take the button and its running handler with it.
    destroyedDuringClick = destroyed;
    Log.push_back("after release");
  });
  form->Show();
  Pump();
  ClickAt(b, 5, 5);
  EXPECT_FALSE(destroyedDuringClick);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Log, std::vector<std::string>{"after release"});
  // A freed form must also be gone from the screen's list, which would otherwise keep a dangling
  // pointer.
  EXPECT_EQ(Screen->CustomFormCount(), 0);
}

// A form whose destroy handler needs its own fields: they go in its own
// destructor, so the handler must run before that.
class TDestroyProbe : public TForm {
 public:
  // Keeps a reference to the log, so the vector has to outlive the form.
  TDestroyProbe(TComponent* AOwner, std::vector<std::string>& Log) : TForm(AOwner), FLog(Log) {
    SetOnDestroy(TNotifyEvent(this, &TDestroyProbe::FormDestroy));
  }
  // Overwrites the field, so that a handler called too late does not find "whole" in it.
  ~TDestroyProbe() override { FState = "gone"; }

 private:
  void FormDestroy(TObject*) { FLog.push_back(FState); }
  std::vector<std::string>& FLog;
  const char* FState = "whole";
};

TEST_F(App, EveryWayOfFreeingAFormRunsOnDestroyOnceWhileTheWholeFormLives) {
  struct TCase {
    const char* Way;
    // The pointer is passed by reference because FreeAndNil needs the caller's variable, not a
    // copy of it.
    std::function<void(TComponent* Owner, TDestroyProbe*& Form)> Free;
  };
  const TCase cases[] = {
      {"delete", [](TComponent*, TDestroyProbe*& f) { delete f; }},
      {"delete as a component", [](TComponent*, TDestroyProbe*& f) { delete static_cast<TComponent*>(f); }},
      {"FreeAndNil", [](TComponent*, TDestroyProbe*& f) { FreeAndNil(f); }},
      {"unique_ptr", [](TComponent*, TDestroyProbe*& f) { std::unique_ptr<TDestroyProbe>{f}; }},
      {"owner freed", [](TComponent* owner, TDestroyProbe*&) { delete owner; }},
      {"Release",
       [this](TComponent*, TDestroyProbe*& f) {
         // Release leaves the freeing to the message loop, so the messages must be handled before
         // the log is checked.
         f->Release();
         Pump();
       }},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> log;
    auto* owner = new TComponent(nullptr);
    auto* form = new TDestroyProbe(owner, log);
    form->Show();
    Pump();
    c.Free(owner, form);
    // One entry means that the handler ran once, and its text means that the fields of the derived
    // form were still there.
    EXPECT_EQ(log, std::vector<std::string>{"whole"}) << c.Way;
    // In the other cases the owner is still alive. The freed form must have left it by now, or
    // deleting the owner would free the form a second time.
    if (std::string(c.Way) != "owner freed") delete owner;
  }
}

TEST_F(App, CloseActionsHideFreeOrKeepTheForm) {
  struct TCase {
    TCloseAction Action;
    bool Visible, Freed;
  };
  const TCase cases[] = {
      {caHide, false, false}, {caNone, true, false}, {caFree, false, true}, {caMinimize, true, false}};
  for (const TCase& c : cases) {
    TForm* form = MakeForm(10, 10);
    bool freed = false;
    form->SetOnDestroy([&](TObject*) { freed = true; });
    // The action set here replaces the default that the form offers.
    form->SetOnClose([&](TObject*, TCloseAction& a) { a = c.Action; });
    form->Show();
    Pump();
    form->Close();
    // Freeing through a close action may wait for the message loop, so this gives it a turn before
    // the flag is read.
    Pump();
    EXPECT_EQ(freed, c.Freed) << c.Action;
    // After caFree the pointer is dangling, so only a form that survived may be looked at and
    // deleted.
    if (!freed) {
      EXPECT_EQ(form->Visible(), c.Visible) << c.Action;
      // A minimised form still counts as visible, so the window itself has to be asked whether it
      // is an icon.
      if (c.Action == caMinimize) {
        EXPECT_TRUE(IsIconic(form->Handle()));
      }
      delete form;
    }
  }
}

TEST_F(App, ExceptionsFromHandlersReachTheApplicationAndAbortStaysSilent) {
  TForm* form = MakeForm(20, 20);
  TTestButton* b = Button(form, 10, 10);
  TTestButton* quiet = Button(form, 100, 10);
  b->SetOnClick([](TObject*) { throw EConvertError(u"Not a number"); });
  // Abort raises an exception that is meant to stop the handler without a report, so this click
  // must add nothing to the errors.
  quiet->SetOnClick([](TObject*) { Abort(); });
  form->Show();
  Pump();
  ClickAt(b, 5, 5);
  ClickAt(quiet, 5, 5);
  EXPECT_EQ(Errors, std::vector<std::string>{"Not a number"});
  // the loop goes on
  ClickAt(b, 5, 5);
  EXPECT_EQ(Errors.size(), 2u);
}

// A window of no control: its procedure, its timer and a hook throw.
LRESULT ThrowingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Throws out of the procedure for posted, sent and paint messages, once with an exception that
  // does not belong to the framework's own classes.
  switch (msg) {
    case WM_USER: throw EConvertError(u"posted");
    case WM_USER + 1: throw Exception(u"sent");
    case WM_PAINT: throw Exception(u"painted");
    case WM_USER + 2: throw std::runtime_error("plain");
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

TEST_F(App, ExceptionsFromWindowTimerAndHookProceduresReachTheApplicationAndTheLoopGoesOn) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ThrowingProc;
  wc.lpszClassName = u"TThrowingWindow";
  RegisterClass(&wc);
  HWND wnd = CreateWindowEx(0, u"TThrowingWindow", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(wnd, nullptr);
  PostMessage(wnd, WM_USER, 0, 0);
  // Sending calls the procedure at once, whereas the posted message waits for the loop. That is
  // why "sent" comes before "posted" in the list, although it was issued later. The exception must
  // not reach this caller either.
  SendMessage(wnd, WM_USER + 1, 0, 0);
  PostMessage(wnd, WM_USER + 2, 0, 0);
  Pump();
  EXPECT_EQ(Errors, (std::vector<std::string>{"sent", "posted", "plain"}));

  // a paint that throws is not asked for again and again
  Errors.clear();
  ShowWindow(wnd, SW_SHOWNA);
  Pump();
  // The procedure throws before it can mark its area as painted. If the area stayed invalid, the
  // loop would ask for the paint again and the list would hold more than one entry.
  EXPECT_EQ(Errors, std::vector<std::string>{"painted"});

  Errors.clear();
  // Takes over the clock, so the timer becomes due when the test moves the time and not after a
  // real wait.
  qvClock::Drive(true);
  SetTimer(wnd, 1, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
    // Stops the timer before throwing; code after the throw would not run, and the timer would
    // keep firing.
    KillTimer(w, id);
    throw Exception(u"timer");
  });
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE, [](int, WPARAM, LPARAM) -> LRESULT { throw Exception(u"hook"); }, 0, 0);
  // The hook is called when the loop fetches a message, so it needs one to fetch. This message has
  // no effect of its own.
  PostMessage(wnd, WM_NULL, 0, 0);
  Pump();
  // Must come before the next pump, or the hook would throw again for the messages handled there.
  UnhookWindowsHookEx(hook);
  // The clock counts in microseconds: 20'000 is 20 ms, past the timer's 10 ms.
  qvClock::Advance(20'000);
  Pump();
  qvClock::Drive(false);
  EXPECT_EQ(Errors, (std::vector<std::string>{"hook", "timer"}));
  DestroyWindow(wnd);
}

TEST_F(App, WithoutAnExceptionHandlerTheMessageIsShownInABoxWithTheTitle) {
  std::vector<qvShell::TDialogRequest> asked;
  qvShell::SetDialogScript([&](const qvShell::TDialogRequest& r) {
    asked.push_back(r);
    return qvShell::Answer(IDOK);
  });
  // With no handler set, the application has to fall back on its own message box.
  Application->OnException = nullptr;
  Application->SetTitle(u"Quenvar Video Converter");
  TForm* form = MakeForm(20, 20);
  TTestButton* b = Button(form, 10, 10);
  b->SetOnClick([](TObject*) { throw EConvertError(u"Not a number"); });
  form->Show();
  Pump();
  ClickAt(b, 5, 5);
  // Done before the checks, because a failing ASSERT leaves the test at once and the script refers
  // to the local list.
  qvShell::ClearDialogScript();
  ASSERT_EQ(asked.size(), 1u);
  // The box adds a full stop to the message, which was thrown without one.
  EXPECT_EQ(asked[0].Text, u"Not a number.");
  EXPECT_EQ(asked[0].Caption, u"Quenvar Video Converter");
  EXPECT_EQ(asked[0].Flags & MB_ICONSTOP, UINT(MB_ICONSTOP));
}

TEST_F(App, RunShowsTheMainFormAndEndsWhenItCloses) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  // The first form made through CreateForm becomes the main form; the ones made with new do not go
  // this way.
  ASSERT_EQ(Application->MainForm(), main);
  bool shownDuringRun = false;
  Script({[&] {
    shownDuringRun = main->Visible() && IsWindowVisible(main->Handle());
    // Closing the main form from inside the loop is what makes Run return.
    main->Close();
  }});
  Application->Run();
  EXPECT_TRUE(shownDuringRun);
  EXPECT_TRUE(Application->Terminated());
  delete main;
  // The application must drop its pointer when the main form is deleted.
  EXPECT_EQ(Application->MainForm(), nullptr);

  // For the tests after it the run may start again: a modal loop then waits
  // for its result instead of ending at once.
  Application->ResetForTests();
  EXPECT_FALSE(Application->Terminated());
  TForm* dialog = MakeForm(50, 50, 200, 100);
  TTestButton* ok = Button(dialog, 10, 10);
  ok->SetModalResult(mrOk);
  Script({[&] { InjectClick(ok, 5, 5); }});
  EXPECT_EQ(dialog->ShowModal(), mrOk);
}

TEST_F(App, AHintShowsAfterThePauseAndGoesWhenTheMouseLeaves) {
  TForm* form = MakeForm(100, 100);
  TTestButton* b = Button(form, 10, 10);
  TTestButton* other = Button(form, 150, 10);
  b->SetHint(u"Starts the conversion|Long help");
  b->SetShowHint(true);
  form->Show();
  Pump();
  qvClock::Drive(true);
  MoveTo(b, 5, 5);
  // Before the pause is over the hint window may not exist yet or may exist hidden; either is
  // accepted.
  EXPECT_TRUE(Application->HintWindow() == nullptr || !IsWindowVisible(Application->HintWindow()->Handle()));
  // The pause is in milliseconds and the clock in microseconds, hence the factor 1000. The extra
  // 10 ms put the time safely past the limit.
  qvClock::Advance(Int64(Application->HintPause() + 10) * 1000);
  Pump();
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  // Only the part before the bar is shown as the hint; "Long help" is left out.
  EXPECT_EQ(Application->HintWindow()->Caption(), u"Starts the conversion");
  EXPECT_TRUE(Application->HintWindow()->ClassType()->InheritsFrom(HintWindowClass));
  MoveTo(other, 5, 5);
  // No time is advanced here: the hint has to go with the mouse move itself.
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
  qvClock::Drive(false);
}

// A hint of two lines with descenders and an underscore: every row of ink
// the lines have, drawn alone, is inside the hint window as it shows.
TEST_F(App, AHintWindowHoldsEveryRowOfItsLines) {
  const String text = u"g_y g_y\ng_y";
  // the rows the text inks drawn on a tall enough bitmap
  auto inkRows = [](const std::vector<uint32_t>& px, Integer w, Integer x0, Integer y0, Integer x1, Integer y1,
                    uint32_t background) {
    // Collects the rows that hold at least one pixel differing from the background, counted from
    // y0. The top byte of a pixel is masked out because it carries no colour.
    std::vector<Integer> rows;
    for (Integer y = y0; y < y1; ++y)
      for (Integer x = x0; x < x1; ++x)
        if ((px[size_t(y * w + x)] & 0xFFFFFF) != (background & 0xFFFFFF)) {
          rows.push_back(y - y0);
          // One differing pixel is enough, and leaving the inner loop keeps each row in the list
          // once.
          break;
        }
    return rows;
  };
  THintWindow* hint = new THintWindow(Application);
  // The window is sized by the hint's own calculation, which is the thing under test: a height
  // that is too small cuts off the descenders or the underscore.
  const TRect r = hint->CalcHintRect(Screen->Width(), text, nullptr);
  hint->ActivateHint(Bounds(100, 100, r.Width(), r.Height()), text);
  Pump();
  const THeadlessDriver::TSurface* s = Drv->SurfaceOf(hint->Handle());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(Drv->SaveToPng(hint->Handle(), "two-line-hint.png"));
  const Integer w = s->Rect.Width(), h = s->Rect.Height();
  const uint32_t bk = uint32_t(ColorToRGB(clInfoBk));
  // A COLORREF keeps red in its lowest byte, the surface pixels keep blue there, so the outer two
  // bytes are swapped: 0x010203 becomes 0x030201.
  const uint32_t back = ((bk & 0xFF) << 16) | (bk & 0xFF00) | ((bk >> 16) & 0xFF);
  // inside the frame
  const std::vector<Integer> shown = inkRows(s->Pixels, w, 1, 1, w - 1, h - 1, back);

  const Integer tall = 200;
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down, so row 0 is the top one and the index y * w + x
  // holds as it does for the surface. At 32 bits per pixel the rows have no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -tall, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // The old objects are kept so that they can be selected back; a bitmap should not be deleted
  // while a device context still holds it.
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HGDIOBJ oldFont = SelectObject(dc, hint->Font()->Handle());
  HBRUSH brush = CreateSolidBrush(COLORREF(bk));
  RECT all{0, 0, w, tall};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, COLORREF(ColorToRGB(clInfoText)));
  // as wide as the text in the window (inside its frame, from 2 px in)
  RECT t{2, 10, w - 2, tall};
  DrawText(dc, text.c_str(), -1, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXTERNALLEADING);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteDC(dc);
  // Copies the pixels out first, since their memory belongs to the bitmap and goes with it.
  std::vector<uint32_t> px(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(w) * tall);
  DeleteObject(bmp);
  // The text starts at column 2 and row 10, so the top-left pixel is plain background. Taking it
  // from the bitmap avoids converting the colour for this format.
  const uint32_t backBits = px[0];
  const std::vector<Integer> drawn = inkRows(px, w, 0, 0, w, tall, backBits);
  // Both lists must have entries before front and back are called on them.
  ASSERT_FALSE(drawn.empty());
  ASSERT_FALSE(shown.empty());
  // the same rows, counted from the first one with ink
  std::vector<Integer> a, b;
  for (Integer y : drawn) a.push_back(y - drawn.front());
  // Row 0 of this list is pixel row 1, just below the top frame, so h - 3 is the last row above
  // the bottom frame. The ink has to end before it.
  for (Integer y : shown) b.push_back(y - shown.front());
  EXPECT_EQ(b, a) << "the hint window is " << h << " px high";
  // and a row of the hint's colour below the lowest ink, above the frame
  EXPECT_LT(shown.back(), h - 3) << "the hint window is " << h << " px high";
  delete hint;
}

// A button that closes its dialog: the click arms its hint again as the
// button goes, and the hint must not come up over what is left on screen.
TEST_F(App, AHintArmedByTheClickThatClosesItsFormNeverShows) {
  TForm* main = MakeForm(0, 0, 400, 300);
  main->Show();
  TForm* dialog = MakeForm(50, 50, 200, 100);
  TTestButton* ok = Button(dialog, 10, 10);
  ok->SetHint(u"Add the files to the job list");
  ok->SetShowHint(true);
  ok->SetOnClick([&](TObject*) { dialog->Close(); });
  dialog->Show();
  Pump();
  qvClock::Drive(true);
  MoveTo(ok, 5, 5);
  qvClock::Advance(Int64(Application->HintPause() + 10) * 1000);
  Pump();
  ASSERT_NE(Application->HintWindow(), nullptr);
  // The hint is brought up once first, so that its window exists and the final check has something
  // to look at.
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  // The position is worked out while the dialog is still open, because the click closes it.
  const TPoint p = ok->ClientToScreen({5, 5});
  Drv->Click(p.X, p.Y);
  Pump();
  EXPECT_FALSE(dialog->Visible());
  // Lets the full pause pass three times, so that a timer armed late or more than once has its
  // chance to bring the hint up.
  for (int i = 0; i < 3; ++i) {
    qvClock::Advance(Int64(Application->HintPause() + 10) * 1000);
    Pump();
  }
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
  qvClock::Drive(false);
}

TEST_F(App, TheScreenKnowsFormsTheActiveOneMonitorsAndCursors) {
  // Two monitors side by side: the second starts at x 800 and is 1024 wide, and the primary one
  // loses 40 px of height to its work area.
  Drv->SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 560}, 96, true, u"one"},
                    {{800, 0, 1824, 768}, {800, 0, 1824, 768}, 96, false, u"two"}});
  TForm* a = MakeForm(10, 10);
  TForm* b = MakeForm(900, 10);
  EXPECT_EQ(Screen->CustomFormCount(), 2);
  a->Show();
  b->Show();
  Pump();
  EXPECT_EQ(Screen->ActiveCustomForm(), b);
  SetActiveWindow(a->Handle());
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), a);
  EXPECT_EQ(Screen->MonitorCount(), 2);
  // The form at x 900 lies on the second monitor; the numbers start at 0.
  EXPECT_EQ(Screen->MonitorFromWindow(b->Handle())->MonitorNum(), 1);
  EXPECT_EQ(Screen->PrimaryMonitor()->WorkareaRect(), Rect(0, 0, 800, 560));
  // The desktop spans both monitors: the right edge of the second and the larger of the two
  // heights.
  EXPECT_EQ(Screen->DesktopRect(), Rect(0, 0, 1824, 768));
  // a form centred on its screen
  TForm* c = MakeForm(0, 0, 200, 100);
  c->SetPosition(poScreenCenter);
  c->SetDefaultMonitor(dmPrimary);
  c->Show();
  Pump();
  // Centred on the whole monitor and not on its work area: (800 - 200) / 2 is 300 and (600 - 100)
  // / 2 is 250. The work area, 560 high, would give 230.
  EXPECT_EQ(c->BoundsRect(), Rect(300, 250, 500, 350));
  // one larger than its screen keeps its top-left corner on the work area
  TForm* big = MakeForm(0, 0, 900, 700);
  big->SetPosition(poScreenCenter);
  big->SetDefaultMonitor(dmPrimary);
  big->Show();
  Pump();
  // Plain centring would put the corner at -50, -50 and the caption out of reach, so the position
  // is held at 0, 0 and the size is kept.
  EXPECT_EQ(big->BoundsRect(), Rect(0, 0, 900, 700));
  EXPECT_EQ(Screen->Cursors(crDefault), LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW)));
  HCURSOR custom = LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND));
  Screen->SetCursors(5, custom);
  EXPECT_EQ(Screen->Cursors(5), custom);
  // Puts back a single monitor, since the driver's layout would otherwise carry over to later
  // tests.
  Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"default"}});
}

TEST_F(App, AHiddenMessageWindowHandsItsMessagesToItsMethod) {
  std::vector<UINT> got;
  HWND w = AllocateHWnd([&](TMessage& m) {
    got.push_back(m.Msg);
    // The value set here is what SendMessage returns to its caller.
    m.Result = m.Msg == WM_USER ? 5 : 0;
  });
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 5);
  PostMessage(w, WM_USER + 1, 0, 0);
  Pump();
  // Looks for the message instead of comparing the full list, because the system may send the
  // window messages of its own.
  EXPECT_NE(std::find(got.begin(), got.end(), WM_USER + 1), got.end());
  DeallocateHWnd(w);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(App, TheFormsFrameFollowsBorderStyleIconsAndStayOnTop) {
  struct TCase {
    TFormBorderStyle Border;
    TBorderIcons Icons;
    DWORD Style, NotStyle, ExStyle;
  };
  // Each row names style bits that must be present, bits that must be absent, and extended bits
  // that must be present. A dialog, for example, must not have the sizing border or the minimise
  // box.
  const TCase cases[] = {
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, 0, 0},
      {bsDialog,
       {biSystemMenu, biHelp},
       WS_CAPTION | WS_SYSMENU,
       WS_THICKFRAME | WS_MINIMIZEBOX,
       WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP},
      {bsSizeToolWin, {biSystemMenu}, WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW},
      {bsNone, {biSystemMenu}, WS_POPUP, WS_CAPTION | WS_SYSMENU, 0},
  };
  for (const TCase& c : cases) {
    TForm* f = MakeForm(10, 10);
    f->SetBorderStyle(c.Border);
    f->SetBorderIcons(c.Icons);
    // Read from the window and not from the form's properties, so this checks what was really
    // applied.
    const DWORD style = DWORD(GetWindowLong(f->Handle(), GWL_STYLE));
    const DWORD ex = DWORD(GetWindowLong(f->Handle(), GWL_EXSTYLE));
    EXPECT_EQ(style & c.Style, c.Style) << c.Border;
    EXPECT_EQ(style & c.NotStyle, 0u) << c.Border;
    EXPECT_EQ(ex & c.ExStyle, c.ExStyle) << c.Border;
    delete f;
  }
  TForm* top = MakeForm(10, 10);
  top->SetFormStyle(fsStayOnTop);
  top->Show();
  Pump();
  EXPECT_TRUE(GetWindowLong(top->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The value below has an effect on the window only with blending switched on.
  top->SetAlphaBlend(true);
  top->SetAlphaBlendValue(153);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(top->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 153);
  EXPECT_TRUE(flags & LWA_ALPHA);
}

TEST_F(App, APopupParentOwnsTheFormsWindow) {
  TForm* owner = MakeForm(10, 10);
  TForm* popup = MakeForm(50, 50);
  popup->SetPopupParent(owner);
  // Setting a parent also switches the mode, without a separate call.
  EXPECT_EQ(popup->PopupMode(), pmExplicit);
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), owner->Handle());
  delete owner;
  // Deleting the parent must clear the reference in the popup, which itself stays alive.
  EXPECT_EQ(popup->PopupParent(), nullptr);
}

// A form placed in another form is a child window there, at its parent's
// client coordinates, and moves with it; taken out again it is a window of
// its own.
TEST_F(App, AFormPlacedInAnotherFormIsAChildWindowThere) {
  TForm* frame = MakeForm(100, 100, 400, 300);
  TForm* inner = MakeForm(20, 30, 150, 100);
  // The bounds of the inner form are screen coordinates up to this point and count from the
  // frame's client area afterwards.
  inner->SetParent(frame);
  frame->Show();
  inner->Show();
  Pump();
  EXPECT_EQ(GetParent(inner->Handle()), frame->Handle());
  EXPECT_TRUE(GetWindowLong(inner->Handle(), GWL_STYLE) & WS_CHILD);
  RECT r{};
  GetWindowRect(inner->Handle(), &r);
  const TPoint at = frame->ClientToScreen({20, 30});
  EXPECT_EQ(r.TopLeft(), at);
  frame->SetBounds(150, 120, 400, 300);
  Pump();
  GetWindowRect(inner->Handle(), &r);
  // Only the frame was moved; the inner window must have moved with it and kept its place at 20,
  // 30 inside.
  EXPECT_EQ(r.TopLeft(), frame->ClientToScreen({20, 30}));
  inner->SetParent(nullptr);
  EXPECT_EQ(GetParent(inner->Handle()), nullptr);
  // The style has to change back as well, because a window without a parent must not keep the
  // child bit.
  EXPECT_FALSE(GetWindowLong(inner->Handle(), GWL_STYLE) & WS_CHILD);
  delete inner;
}

}  // namespace
}  // namespace fwtest
