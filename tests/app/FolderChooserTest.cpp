// The folder choosers: the job dialogs' OpenDirectory and the configurable
// TPJBrowseDialog, over the platform's folder browser answered by a script
// that looks at the browser window while it is open.

#include <filesystem>
#include <functional>
#include <vector>

#include "app/AppUnits.h"
#include "app/PJShellFolders.h"
#include "app/UnitOpenDirectory.h"
#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using UnitOpenDirectory::OpenDirectory;

// Runs each folder chooser against a scripted folder browser, with the program's units initialised
// and two real folders, Videos and Music, in a temporary directory. A test first calls Script with
// its answers, then opens a chooser; for each request the script records it in Asked, lets the
// test's callback inspect the open window, and hands back the next answer. What can be seen only
// while the browser is up is copied into locals by that callback and checked after the call
// returns. Asked is not emptied by Script, so a test that opens the browser in a loop and counts
// requests clears it itself.
class FolderChooser : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    // The unit list is emptied before registering, so the units are registered into an empty list;
    // registration has to come before InitializeUnits.
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    InitializeUnits();
    qvShell::ResetForTests();
    std::filesystem::create_directories(FDir.Path() / "Videos");
    std::filesystem::create_directories(FDir.Path() / "Music");
    Videos = FDir.File("Videos");
    Music = FDir.File("Music");
  }
  // The script captures this fixture, so it must not be called once the fixture is gone. The
  // framework is torn down while the units are still initialised; only then are they finalised and
  // their list cleared.
  void TearDown() override {
    qvShell::ResetForTests();
    TFrameworkTest::TearDown();
    FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();  // the units' end stopped the hand-overs of workers
  }
  // Answers the browser in turn; each answer first lets `look` see the open
  // browser window.
  void Script(std::vector<qvShell::TDialogAnswer> answers, std::function<void(HWND)> look = nullptr) {
    // Restarting the index along with the new answers lets one test call Script several times,
    // each round beginning at its own first answer.
    FAnswers = std::move(answers);
    FLook = std::move(look);
    FNext = 0;
    // The request is recorded before the callback runs, so Asked.size() is the number of times the
    // browser asked, and a callback that returns early loses no request.
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& r) {
      Asked.push_back(r);
      if (FLook) FLook(r.Window);
      // Running out of answers cancels, so a browser that refuses a choice and asks again still
      // comes to an end. With one answer that is refused, Asked holds two requests and the second
      // one is cancelled.
      if (FNext >= FAnswers.size()) return qvShell::Answer(IDCANCEL);
      return FAnswers[FNext++];
    });
  }
  // Two forms of the program shown, the second one active.
  void ShowTwoForms(TForm*& AFirst, TForm*& ASecond) {
    Application->CreateForm(AFirst);
    AFirst->Show();
    Application->CreateForm(ASecond);
    ASecond->Show();
    Pump();
  }
  // Gives a control's whole rectangle in its parent's client coordinates, not the control's own
  // client area. The rectangle is mapped from the screen as two points, its top left and bottom
  // right corners, which is why the count is 2.
  static RECT ClientRectOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  qvTest::TTempDir FDir{"qv-chooser"};
  String Videos, Music;
  std::vector<qvShell::TDialogRequest> Asked;

 private:
  std::vector<qvShell::TDialogAnswer> FAnswers;
  // Callbacks capture locals of the running test by reference, so they are valid only for browsers
  // opened while those locals exist; each round of a loop installs a new one.
  std::function<void(HWND)> FLook;
  size_t FNext = 0;
};

// ---- OpenDirectory ----

TEST_F(FolderChooser, OpenDirectoryPreselectsAnExistingFolderAndAnswersWithATrailingDelimiter) {
  // On success the folder comes back with one delimiter at its end, whether or not it went in with
  // one. On failure an existing folder comes back as it went in, but a missing one comes back
  // empty: "gone" followed by a cancel gives an empty string, not the path passed in.
  struct Case {
    const char* name;
    String start;        // Folder going in
    String preselected;  // what the browser had selected when it was asked
    qvShell::TDialogAnswer answer;
    bool result;
    String folder;  // Folder coming out
  } cases[] = {
      {"missing folder: nothing preselected", FDir.File("gone"), u"/", qvShell::AnswerFolder(Music), true,
       Music + u"/"},
      {"existing folder preselected", Videos, Videos, qvShell::AnswerFolder(Videos), true, Videos + u"/"},
      {"folder given with its delimiter", Videos + u"/", Videos, qvShell::AnswerFolder(Music), true, Music + u"/"},
      {"a virtual folder has no path", Videos, Videos, qvShell::AnswerFolder(String()), false, Videos},
      {"cancel", Videos, Videos, qvShell::Answer(IDCANCEL), false, Videos},
      {"cancel after a missing folder", FDir.File("gone"), u"/", qvShell::Answer(IDCANCEL), false, String()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Script keeps earlier requests, and the checks below expect exactly one at index 0.
    Asked.clear();
    Script({c.answer});
    String folder = c.start;
    EXPECT_EQ(OpenDirectory(u"Select Output Folder", String(), folder), c.result);
    EXPECT_EQ(folder, c.folder);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Kind, qvShell::dkBrowseFolder);
    EXPECT_EQ(Asked[0].Folder, c.preselected);
    EXPECT_EQ(Asked[0].Text, u"Select Output Folder") << "the title is the text above the tree";
    // The value is the sum 0x40 + 0x10 + 0x02 + 0x01, one bit for each property named in the
    // message.
    EXPECT_EQ(Asked[0].Flags, 0x53u) << "file-system folders, not below the domain, an edit box, the new style";
    EXPECT_EQ(Asked[0].Owner, Application->Handle());
  }
}

TEST_F(FolderChooser, OpenDirectoryStartsTheTreeAtTheRootItGets) {
  std::filesystem::create_directories(FDir.Path() / "Videos" / "Holidays");
  Script({qvShell::AnswerFolder(u"Holidays")});  // typed, relative to the folder shown
  String folder;
  // The folder passed in is empty, so the selection checked below can come only from the root
  // argument.
  EXPECT_TRUE(OpenDirectory(u"Pick", Videos, folder));
  EXPECT_EQ(folder, Videos + u"/Holidays/");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Folder, Videos);
}

TEST_F(FolderChooser, OpenDirectoryCentresTheBrowserOnTheScreenWithHalvesTowardZero) {
  // Integer division cuts toward zero, which matters when the browser is larger than the screen
  // and the offset is negative. A browser 400 wide on the 301 screen would start at -99 / 2 = -49,
  // where rounding down would give -50. The odd sizes are there so that the halves do not all come
  // out even.
  struct Case {
    Integer width, height;
  } screens[] = {{1025, 769}, {1024, 768}, {301, 201}};  // the last is smaller than the browser
  // the display outlives the test: later windows get their screen back
  const std::vector<TMonitorDesc> before = Drv->Monitors();
  // The guard also runs when an ASSERT leaves the test early, and it uses a copy of the monitor
  // list taken before the first change.
  auto restore = ScopeExit([&] { Drv->SetMonitors(before); });
  for (const Case& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // Both rectangles are the same, so no part of the screen is set aside and the expected
    // position depends on the width and height alone.
    Drv->SetMonitors({TMonitorDesc{TRect{0, 0, s.width, s.height}, TRect{0, 0, s.width, s.height}, 96, true, u"one"}});
    RECT seen{};
    Script({qvShell::Answer(IDCANCEL)}, [&](HWND browser) { GetWindowRect(browser, &seen); });
    String folder = Videos;
    OpenDirectory(u"Pick", String(), folder);
    // A width above zero shows that the callback ran and measured a window; otherwise the position
    // checks would work on an empty rectangle.
    ASSERT_GT(seen.Width(), 0);
    EXPECT_EQ(seen.Left, (s.width - seen.Width()) / 2);
    EXPECT_EQ(seen.Top, (s.height - seen.Height()) / 2);
  }
}

// The browser the user closes with Escape hands the keyboard back to the
// window that had it, although the program's windows waited while it was up.
TEST_F(FolderChooser, TheActiveWindowIsActiveAgainAfterTheBrowser) {
  TForm *main = nullptr, *other = nullptr;
  ShowTwoForms(main, other);
  ASSERT_EQ(GetActiveWindow(), other->Handle());
  // The key is pressed before the browser opens and waits for it. No script is set in this test,
  // so nothing else answers the browser.
  Drv->PressKey(VK_ESCAPE);  // read by the browser's own loop
  String folder = Videos;
  EXPECT_FALSE(OpenDirectory(u"Pick", String(), folder));
  Pump();
  EXPECT_EQ(GetActiveWindow(), other->Handle());
}

TEST_F(FolderChooser, TheProgramsWindowsWaitWhileTheBrowserIsOpen) {
  TForm *main = nullptr, *other = nullptr;
  ShowTwoForms(main, other);
  // Both start as true, so the later checks for false also prove that the callback ran and found
  // the windows disabled.
  bool mainEnabled = true, otherEnabled = true;
  UINT errorMode = 0;
  Script({qvShell::AnswerFolder(Videos)}, [&](HWND) {
    mainEnabled = IsWindowEnabled(main->Handle());
    otherEnabled = IsWindowEnabled(other->Handle());
    // SetErrorMode returns the previous mode, so reading it means setting another one; the next
    // line puts the mode back so that the browser carries on unchanged.
    errorMode = SetErrorMode(0);
    SetErrorMode(errorMode);
  });
  // Starting from 0 gives the last check of this test a known mode to find again.
  SetErrorMode(0);
  String folder;
  EXPECT_TRUE(OpenDirectory(u"Pick", String(), folder));
  EXPECT_FALSE(mainEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_EQ(errorMode, UINT(SEM_FAILCRITICALERRORS)) << "no critical-error boxes while browsing";
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_EQ(SetErrorMode(0), 0u) << "the error mode is restored";
}

// ---- TPJBrowseDialog ----

TEST_F(FolderChooser, OldStyleWithHelpMovesOKAndCancelLeftAndPutsHelpInCancelsPlace) {
  // The help type decides which value counts: a context number other than 0, or a keyword that is
  // not empty. The last row has context 12 but the keyword type and no keyword, so its help is not
  // available. The button is there in all four rows and only its enabled state differs.
  struct Case {
    const char* name;
    THelpType type;
    Integer context;
    String keyword;
    bool available;
  } cases[] = {
      {"no help", htContext, 0, String(), false},
      {"a context", htContext, 12, String(), true},
      {"a keyword", htKeyword, 0, u"folders", true},
      {"keyword type without a keyword", htKeyword, 12, String(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPJBrowseDialog dialog(nullptr);
    dialog.SetOptions({boShowHelp, boDirsOnly});
    dialog.SetHelpType(c.type);
    dialog.SetHelpContext(c.context);
    dialog.SetHelpKeyword(c.keyword);
    Integer helps = 0;
    dialog.SetOnHelp([&](TObject* Sender, bool& Handled) {
      EXPECT_EQ(Sender, &dialog);
      ++helps;
      // Marking the request as handled keeps it from going on to the application's own help.
      Handled = true;
    });
    RECT ok{}, cancel{}, help{};
    bool helpEnabled = false;
    String helpText;
    bool sameFont = false;
    Script({qvShell::Answer(IDCANCEL)}, [&](HWND browser) {
      ok = ClientRectOf(GetDlgItem(browser, IDOK));
      cancel = ClientRectOf(GetDlgItem(browser, IDCANCEL));
      HWND button = GetDlgItem(browser, 4096);
      // A failed ASSERT here leaves only the callback, not the test; the help rectangle then stays
      // empty and the position checks below fail as well.
      ASSERT_NE(button, nullptr);
      help = ClientRectOf(button);
      helpEnabled = IsWindowEnabled(button);
      char16_t text[32] = {};
      GetWindowText(button, text, 32);
      helpText = text;
      sameFont = SendMessage(GetDlgItem(browser, IDOK), WM_GETFONT, 0, 0) == SendMessage(button, WM_GETFONT, 0, 0);
      // The click is sent in each row, because a disabled button ignores it; that is how the rows
      // without help reach a count of 0. It is sent, not posted, so the handler has run before the
      // browser gets its answer.
      SendMessage(button, BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(dialog.Execute());
    const RECT okBefore{170, 336, 245, 359}, cancelBefore{255, 336, 330, 359};
    // The shift is the distance from OK to Cancel, 255 - 170 = 85. OK moves from 170 to 85, Cancel
    // from 255 to 170, and the help button takes 255, with OK's width of 75 and height of 23.
    const Integer shift = cancelBefore.Left - okBefore.Left;
    EXPECT_EQ(ok.Left, okBefore.Left - shift);
    EXPECT_EQ(cancel.Left, cancelBefore.Left - shift);
    EXPECT_EQ(ok.Top, okBefore.Top);
    EXPECT_EQ(help.Left, cancelBefore.Left);
    EXPECT_EQ(help.Top, cancelBefore.Top);
    EXPECT_EQ(help.Width(), ok.Width());
    EXPECT_EQ(help.Height(), ok.Height());
    EXPECT_EQ(helpText, u"&Help");
    EXPECT_TRUE(sameFont) << "the help button takes OK's font";
    EXPECT_EQ(helpEnabled, c.available);
    EXPECT_EQ(helps, c.available ? 1 : 0) << "a click on the enabled button asks for help";
  }
}

TEST_F(FolderChooser, F1InTheBrowserShowsTheHelpUnlessContextHelpIsOn) {
  shelltest::TStandInOpener opener;
  const String helpFile = FDir.File("help.chm");
  qvTest::WriteFile(FDir.Path() / "help.chm", "help");
  Application->SetHelpFile(helpFile);
  // Help passes through up to three gates: context help must be off, there must be something to
  // show, and OnHelp is asked before the application. The help file is opened only when the
  // handler leaves Handled false, so the last two rows differ in that answer alone.
  struct Case {
    const char* name;
    TPJBrowseDlgOptions options;
    Integer context;
    bool handled;
    Integer helps;  // OnHelp calls
    size_t opened;  // the help file opened
  } cases[] = {
      {"context help on: the caption's button asks", {boContextHelp}, 7, false, 0, 0},
      {"no help to show", {}, 0, false, 0, 0},
      {"the handler shows it", {}, 7, true, 1, 0},
      {"the application shows it", {}, 7, false, 1, 1},
  };
  // The opener lives through all the rows and keeps its earlier runs, so the expected number is a
  // running total.
  size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPJBrowseDialog dialog(nullptr);
    dialog.SetOptions(c.options);
    dialog.SetHelpContext(c.context);
    Integer helps = 0;
    dialog.SetOnHelp([&](TObject*, bool& Handled) {
      ++helps;
      Handled = c.handled;
    });
    Script({qvShell::Answer(IDCANCEL)}, [&](HWND browser) {
      HELPINFO info{};
      info.cbSize = sizeof(info);
      info.iContextType = HELPINFO_WINDOW;
      info.hItemHandle = browser;
      // The message is sent straight to the browser window in place of a real F1 key press, and
      // names the browser itself as the item that help is wanted for.
      SendMessage(browser, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(helps, c.helps);
    opened += c.opened;
    const auto runs = opener.Runs(opened);
    ASSERT_EQ(runs.size(), opened);
    if (c.opened) {
      EXPECT_EQ(runs.back(), std::vector<std::string>{StringToUTF8(helpFile)});
    }
  }
}

TEST_F(FolderChooser, StyleOptionsShapeTheBrowserWindow) {
  // Some options become browser flags and others show only on the window. Hiding the make-folder
  // button leaves the flags the same as the plain new style, and context help shows only as an
  // extended window style. Options also cancel each other: the hint gives way to the edit box and
  // is dropped in the old style, while status text is dropped in the new style.
  struct Case {
    const char* name;
    TPJBrowseDlgOptions options;
    UINT flags;
    bool makeFolderShown, contextHelp, helpButton;
  } cases[] = {
      {"defaults", {boContextHelp, boDirsOnly}, BIF_RETURNONLYFSDIRS, false, true, false},
      {"new style", {boNewDlgStyle, boContextHelp}, BIF_NEWDIALOGSTYLE, true, true, false},
      {"new style without the make-folder button",
       {boNewDlgStyle, boHideMakeFolderBtn, boContextHelp},
       BIF_NEWDIALOGSTYLE,
       false,
       true,
       false},
      {"no context help", {boDirsOnly}, BIF_RETURNONLYFSDIRS, false, false, false},
      {"help in the new style adds no button", {boNewDlgStyle, boShowHelp}, BIF_NEWDIALOGSTYLE, true, false, false},
      {"edit box validates",
       {boEditBox, boHint, boNewDlgStyle},
       BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE,
       true,
       false,
       false},
      {"usage hint without an edit box", {boHint, boNewDlgStyle}, BIF_UAHINT | BIF_NEWDIALOGSTYLE, true, false, false},
      {"status text in the old style", {boStatusText, boHint}, BIF_STATUSTEXT, false, false, false},
      {"no status text in the new style", {boStatusText, boNewDlgStyle}, BIF_NEWDIALOGSTYLE, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPJBrowseDialog dialog(nullptr);
    dialog.SetOptions(c.options);
    // The help button starts as true although each row expects false, so a callback that never ran
    // would be noticed.
    bool makeFolderShown = false, contextHelp = false, helpButton = true;
    Script({qvShell::Answer(IDCANCEL)}, [&](HWND browser) {
      // This reads the button's own visible bit, which does not depend on whether the windows
      // above it are shown.
      makeFolderShown = GetWindowLongPtr(GetDlgItem(browser, 14150), GWL_STYLE) & WS_VISIBLE;
      contextHelp = GetWindowLongPtr(browser, GWL_EXSTYLE) & WS_EX_CONTEXTHELP;
      helpButton = GetDlgItem(browser, 4096) != nullptr;
    });
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Flags, c.flags);
    EXPECT_EQ(makeFolderShown, c.makeFolderShown);
    EXPECT_EQ(contextHelp, c.contextHelp);
    EXPECT_EQ(helpButton, c.helpButton);
    Asked.clear();
  }
}

TEST_F(FolderChooser, TheBrowseDialogTitlesSelectsAndReportsTheChosenFolder) {
  TForm* owner = nullptr;
  Application->CreateForm(owner);
  owner->Show();
  TPJBrowseDialog* dialog = new TPJBrowseDialog(owner);
  dialog->SetTitle(u"Where to?");
  dialog->SetHeadline(u"Choose the folder for the outputs");
  dialog->SetFolderName(Videos);
  std::vector<std::string> events;
  // The window handle can be used from this event on, and is null again once Execute has returned.
  dialog->SetOnInitialise([&](TObject*) {
    events.push_back("init");
    EXPECT_NE(dialog->Handle(), nullptr);
  });
  dialog->SetOnClose([&](TObject*) { events.push_back("close"); });
  dialog->SetOnSelChange([&](TObject*, const String& folder, const String& display, String&, bool& ok) {
    events.push_back("sel " + StringToUTF8(display));
    EXPECT_EQ(ExtractFileName(folder), display);
    EXPECT_TRUE(ok);
  });
  // This event gets an item list where OnSelChange gets a path, so the path is worked out here to
  // show that both events speak of the same folder.
  dialog->SetOnSelChangeEx([&](TObject*, const ITEMIDLIST__* item, String&, bool&) {
    char16_t path[MAX_PATH] = {};
    SHGetPathFromIDList(item, path);
    events.push_back("ex " + StringToUTF8(ExtractFileName(path)));
  });
  String caption;
  Script({qvShell::AnswerFolder(Music)}, [&](HWND browser) {
    char16_t text[64] = {};
    GetWindowText(browser, text, 64);
    caption = text;
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(caption, u"Where to?");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, u"Choose the folder for the outputs");
  EXPECT_EQ(Asked[0].Folder, Videos) << "FolderName is selected first";
  EXPECT_EQ(Asked[0].Owner, owner->Handle()) << "a windowed owner owns the browser";
  EXPECT_EQ(dialog->FolderName(), Music);
  EXPECT_EQ(dialog->DisplayName(), u"Music");
  EXPECT_EQ(dialog->Handle(), nullptr);
  // The preselected folder is reported before the initialise event, so a selection handler has to
  // work before that event has run. Each selection raises the plain event first and the Ex event
  // second, and choosing Music reports it as a selection before the browser closes.
  const std::vector<std::string> expected = {"sel Videos", "ex Videos", "init", "sel Music", "ex Music", "close"};
  EXPECT_EQ(events, expected);
}

TEST_F(FolderChooser, ASelectionHandlerThatDisablesOKKeepsTheBrowserOpenUntilAnotherFolder) {
  TPJBrowseDialog dialog(nullptr);
  // The old style is needed here, because status text is not shown in the new one.
  dialog.SetOptions({boStatusText, boDirsOnly});
  std::vector<String> offered;
  dialog.SetOnSelChange([&](TObject*, const String& folder, const String&, String& status, bool& ok) {
    offered.push_back(ExtractFileName(folder));
    status = u"In " + folder;
    // Refusing Videos disables OK, so that answer does not close the browser. The second answer
    // selects Music, for which the handler leaves ok as it was, and the browser closes with it.
    if (ExtractFileName(folder) == u"Videos") ok = false;
  });
  std::vector<bool> okStates;
  std::vector<String> statuses;
  Script({qvShell::AnswerFolder(Videos), qvShell::AnswerFolder(Music)}, [&](HWND browser) {
    // The callback runs before the answer is given, so each entry shows the state left by the
    // previous selection: OK is enabled at the first request and disabled at the second, after
    // Videos was refused.
    okStates.push_back(IsWindowEnabled(GetDlgItem(browser, IDOK)));
    char16_t text[MAX_PATH] = {};
    GetWindowText(GetDlgItem(browser, 600), text, MAX_PATH);
    statuses.push_back(text);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FolderName(), Music);
  // The assertion also guards statuses[1] below, since the callback adds one entry for each
  // request.
  ASSERT_EQ(Asked.size(), 2u) << "Videos was refused, so the browser asked again";
  EXPECT_EQ(okStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(statuses[1], u"In " + Videos) << "the old style shows the handler's status text";
  EXPECT_EQ(offered.back(), u"Music");
}

TEST_F(FolderChooser, AFailedValidationClosesUnlessTheHandlerKeepsTheBrowserOpen) {
  for (bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen ? "kept open" : "closed");
    TPJBrowseDialog dialog(nullptr);
    dialog.SetOptions({boEditBox, boNewDlgStyle});
    std::vector<String> typed;
    dialog.SetOnValidationFailed([&](TObject*, const String& text, bool& canClose) {
      typed.push_back(text);
      // When closing is allowed, Execute answers false after one request and the Music answer is
      // never used. When it is not, the browser asks a second time and Music is taken. The bad
      // text is reported once either way.
      canClose = !keepOpen;
    });
    Asked.clear();
    Script({qvShell::AnswerFolder(u"no such folder"), qvShell::AnswerFolder(Music)});
    EXPECT_EQ(dialog.Execute(), keepOpen);
    EXPECT_EQ(typed, std::vector<String>{u"no such folder"});
    EXPECT_EQ(Asked.size(), keepOpen ? 2u : 1u);
    if (keepOpen) {
      EXPECT_EQ(dialog.FolderName(), Music);
    }
  }
}

TEST_F(FolderChooser, RootFoldersAreSpecialFoldersTheSystemGives) {
  TPJBrowseDialog dialog(nullptr);
  // CSIDL_PERSONAL is 5, so the last row is a folder accepted above with a different flag added.
  // CSIDL_FLAG_CREATE is allowed and stays part of the id read back; CSIDL_FLAG_DONT_VERIFY makes
  // the same folder invalid.
  struct Case {
    Integer id;
    bool known;
  } ids[] = {{CSIDL_DESKTOP, true},
             {CSIDL_PERSONAL, true},
             {CSIDL_PERSONAL | CSIDL_FLAG_CREATE, true},
             {CSIDL_DRIVES, true},
             {CSIDL_PROFILES, true},
             {0x000F, false},
             {0x0032, false},
             {0x003F, false},
             {-1, false},
             {CSIDL_FLAG_DONT_VERIFY | 5, false}};
  for (const Case& c : ids) {
    SCOPED_TRACE(c.id);
    // Each row starts from a known id that differs from its own, so an accepted id is a real
    // change and a refused one can be seen to leave the old id in place.
    dialog.SetRootFolderID(CSIDL_MYMUSIC);
    if (c.known) {
      EXPECT_NO_THROW(dialog.SetRootFolderID(c.id));
      EXPECT_EQ(dialog.RootFolderID(), c.id);
    } else {
      try {
        dialog.SetRootFolderID(c.id);
        ADD_FAILURE() << "accepted";
      } catch (const EPJShellFolders& e) {
        EXPECT_EQ(e.Message(), u"Invalid special folder ID");
      }
      EXPECT_EQ(dialog.RootFolderID(), CSIDL_MYMUSIC);
    }
  }

  // the id the dialog has already is taken again without a check
  dialog.SetRootFolderID(CSIDL_MYMUSIC);
  EXPECT_NO_THROW(dialog.SetRootFolderID(CSIDL_MYMUSIC));

  // a special folder this system has no place for
  dialog.SetRootFolderID(CSIDL_PROFILES);
  Script({qvShell::Answer(IDCANCEL)});
  try {
    // The id passed the setter's check, so the missing place is found only on execution, and the
    // exception comes before the browser is asked anything.
    dialog.Execute();
    ADD_FAILURE() << "executed";
  } catch (const EPJShellFolders& e) {
    EXPECT_EQ(e.Message(), u"Root folder not supported on this system");
  }
  EXPECT_TRUE(Asked.empty());

  // the computer: the root is the first selection, and has no path to choose
  dialog.SetRootFolderID(CSIDL_DRIVES);
  // Holds what the handler was given, with ok as it stood on entry, since the handler does not
  // change it.
  struct TSeen {
    String folder, display;
    bool ok;
  };
  std::vector<TSeen> seen;
  dialog.SetOnSelChange([&](TObject*, const String& folder, const String& display, String&, bool& ok) {
    seen.push_back(TSeen{folder, display, ok});
  });
  // The single answer has no path and is refused, so the second request runs past the script and
  // is cancelled. That makes two requests and a false result.
  Script({qvShell::AnswerFolder(String())});
  EXPECT_FALSE(dialog.Execute());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].display, u"Computer");
  EXPECT_TRUE(seen[0].folder.empty());
  EXPECT_FALSE(seen[0].ok) << "directories only: nothing without a path";
  EXPECT_EQ(Asked.size(), 2u) << "the computer cannot be chosen; the browser asked again";
}

}  // namespace
