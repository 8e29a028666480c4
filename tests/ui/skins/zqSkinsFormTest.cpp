// Form skinning without its painter: which windows get a controller and a
// skin painter, the frame geometry taken from an embedded skin, and the form
// controller's answers to the non-client messages, driven through the
// headless window manager as a user drives it.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqOffice11.h"
#include "UxThemeFake.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace zqSkinsFormTest {

// What the framework's scroll entry points were last asked to do.
struct TScrollCall {
  // Counts calls to both recorders together, so the scroll-bar test can expect 4 after two
  // position and two info calls.
  int Calls = 0;
  // Starts at -1, which is neither TRUE nor FALSE, so a comparison with either fails until a
  // recorder has run.
  BOOL Redraw = -1;
};
// Global because the recorders are plain functions stored in function pointers and have nowhere to
// carry a context. SetUp resets it for each test.
TScrollCall gScrollCall;
int RecordSetScrollPos(HWND, int, int, BOOL Redraw) {
  ++gScrollCall.Calls;
  gScrollCall.Redraw = Redraw;
  return 0;
}
// Writes to the same record as RecordSetScrollPos and doesn't read the SCROLLINFO pointer, which
// lets tests pass nullptr.
int RecordSetScrollInfo(HWND, int, const SCROLLINFO*, BOOL Redraw) {
  ++gScrollCall.Calls;
  gScrollCall.Redraw = Redraw;
  return 0;
}

// A form that refuses skinning through the foundation's query message.
class TRefusingForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  // A result of 1 to the query is the refusal; every other message goes on to TForm, so the form
  // otherwise behaves normally.
  void WndProc(TMessage& Message) override {
    // The test for 0 matters while FormSkinQueryMessage is still 0: without it a WM_NULL message
    // would be taken for the query and answered with 1.
    if (Message.Msg == cxControls::FormSkinQueryMessage && Message.Msg != 0)
      Message.Result = 1;
    else
      TForm::WndProc(Message);
  }
};

// Adds nothing but a class identity of its own. That is enough for the controller test, which
// expects no controller on a descendant of TButton or TPanel.
class TButtonDescendant : public TButton {
  QV_CLASS(TButtonDescendant, TButton)
 public:
  using TButton::TButton;
};
class TPanelDescendant : public TPanel {
  QV_CLASS(TPanelDescendant, TPanel)
 public:
  using TPanel::TPanel;
};

QV_CLASS_IMPL(TButtonDescendant, TButton)
QV_CLASS_IMPL(TPanelDescendant, TPanel)

class FormSkinning : public ::testing::Test {
 protected:
  // Order matters here: scroll recorders first, then a clean window manager, then the units, then
  // the theme fake, and last the monitor.
  void SetUp() override {
    gScrollCall = {};
    // The recorders go in before the units start, so whatever the skin units put over these
    // pointers ends up calling them. The scroll-bar test reads the Redraw value that arrives at
    // this end.
    FlatSB::SetScrollPos = &RecordSetScrollPos;
    FlatSB::SetScrollInfo = &RecordSetScrollInfo;
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    // Drops registrations left from before, so that InitializeUnits starts exactly the units
    // registered below.
    qvUnits::Clear();
    zqCore::RegisterUnit();
    cxControls::RegisterUnit();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqOffice11::RegisterUnit();
    zqSkinsBuiltIn::RegisterUnits();
    zqSkinsForm::RegisterUnit();
    InitializeUnits();
    // The units' first loads put the platform's theme module in place: the fake comes after them.
    zqUxTheme::LoadUxThemeModule();
    // Without visual styles Theme stays null, and Theme.reset() in TearDown then does nothing.
    if (FThemeActive) Theme = std::make_unique<TUxThemeFake>(true);
    // One monitor of 1024 by 768 at the origin. The maximized-window test repeats these two
    // numbers when it works out the clipped region, so change them together.
    Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, 96, true, u"one"}});
  }
  void TearDown() override {
    // The idle handler captures the fixture, and the clean-up below must not run what is left of a
    // script.
    Drv->SetIdleHandler(nullptr);
    // The tests' handlers refer to their locals, gone by now.
    if (Controller) {
      Controller->SetOnSkinForm(nullptr);
      Controller->SetOnSkinControl(nullptr);
      Controller->SetOnPopupSysMenu(nullptr);
    }
    // Forms go before the controller, so they are destroyed while it still exists. A test that
    // deletes an entry itself has to take it out of Owned first, or it is deleted twice here.
    for (TComponent* c : Owned) delete c;
    Owned.clear();
    delete Controller;
    Controller = nullptr;
    // The fake binds the theme units again as it goes: while they still run.
    Theme.reset();
    FinalizeUnits();
    // Forms that are still registered with Screen after the Owned ones have gone are deleted next.
    // The loop always takes index 0, as each deletion shifts the rest down.
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
    // This flag and the two scroll pointers are global, so they are put back for whatever test
    // runs next in the process.
    cxLookAndFeels::UseSkins = true;
    FlatSB::SetScrollPos = &::SetScrollPos;
    FlatSB::SetScrollInfo = &::SetScrollInfo;
  }

  // The application's controller, skinning with the skin or not.
  TzqSkinController* Skin(const String& AName = u"Office2007Blue", bool ANativeStyle = false) {
    // Created on first use and kept: later calls in the same test reconfigure this controller and
    // do not add a second one. TearDown deletes it unless the test has set Controller to null.
    if (!Controller) Controller = new TzqSkinController(nullptr);
    Controller->SetSkinName(AName);
    Controller->SetNativeStyle(ANativeStyle);
    return Controller;
  }

  // Creates a form, hands its ownership to the fixture and shows it. Messages are then pumped, so
  // work that was posted while the window was being created is done before the test looks at it.
  template <class T = TForm>
  T* NewForm(TFormBorderStyle ABorderStyle = bsSizeable, const String& ACaption = u"Skinned") {
    auto* form = new T(nullptr);
    Owned.push_back(form);
    form->SetBorderStyle(ABorderStyle);
    form->SetCaption(ACaption);
    // The tests rely on this size. In the geometry test, for instance, the close icon must end at
    // 400 - 2 = 398.
    form->SetBounds(100, 80, 400, 300);
    form->Show();
    Application->ProcessMessages();
    return form;
  }

  static TzqSkinFormControllers* List() { return zqSkinsForm::FormControllers(); }
  static TzqSkinWinController* ControllerOf(HWND AWnd) { return List()->GetControllerByHandle(AWnd); }
  // Null means either that the window has no controller or that its controller is of another kind.
  static TzqSkinFormController* FormControllerOf(TWinControl* AControl) {
    return dynamic_cast<TzqSkinFormController*>(ControllerOf(AControl->Handle()));
  }
  // Walks the whole list and adds 1 for each match, so it shows duplicates that
  // GetControllerByHandle, which returns a single controller, would hide. A destroyed window's
  // handle gives 0.
  static int ControllerCount(HWND AWnd) {
    int n = 0;
    for (Integer i = 0; i < List()->Count(); ++i) n += List()->GetItem(i)->Handle() == AWnd;
    return n;
  }
  // The skin painter's name a window's controller has, "" for none.
  static std::string PainterOf(TWinControl* AControl) {
    TzqSkinWinController* c = ControllerOf(AControl->Handle());
    // Kept distinct from the empty string, so a test expecting "" also proves that the window does
    // have a controller.
    if (!c) return "no controller";
    return c->LookAndFeelPainter() ? StringToUTF8(c->LookAndFeelPainter()->LookAndFeelName()) : "";
  }
  static TRect WindowRectOf(HWND AWnd) {
    RECT r{};
    GetWindowRect(AWnd, &r);
    return r;
  }
  static TRect ClientRectOnScreen(HWND AWnd) {
    RECT r{};
    GetClientRect(AWnd, &r);
    // Treats the RECT as two points, its top-left and bottom-right corners. The null target window
    // means screen coordinates, which makes the result comparable with WindowRectOf.
    MapWindowPoints(AWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  // The user's next steps, one each time a modal loop would wait.
  void Script(std::deque<std::function<void()>> steps) {
    // Replaces whatever is left of an earlier script. The steps usually capture a test's locals by
    // reference, so they have to run before that test returns.
    Steps = std::move(steps);
    Drv->SetIdleHandler([this] {
      // With the script used up, an open menu is closed so that its modal loop can't wait forever.
      // The handler then reports whether there was a menu to close.
      if (Steps.empty()) return EndMenu() != FALSE;
      // The step is copied out and removed before it runs. If it starts another modal wait, the
      // handler is entered again and goes on with the next step instead of repeating this one.
      auto step = Steps.front();
      Steps.pop_front();
      step();
      return true;
    });
  }

  // Read by SetUp, so a derived fixture has to change it before calling the base version.
  bool FThemeActive = true;
  std::unique_ptr<TUxThemeFake> Theme;
  THeadlessDriver* Drv = nullptr;
  // Owned by the fixture but kept out of Owned, because TearDown must delete it after the forms.
  TzqSkinController* Controller = nullptr;
  // Components to delete in TearDown, in the order they were added. Besides forms it can hold a
  // second skin controller.
  std::vector<TComponent*> Owned;
  // Frees a form whose procedure a test has hooked with its own locals, before they go.
  void DeleteOwned(TComponent* AForm) {
    // Taken out of the list before the delete, so that TearDown doesn't free the form again.
    Owned.erase(std::remove(Owned.begin(), Owned.end(), AForm), Owned.end());
    delete AForm;
  }
  std::deque<std::function<void()>> Steps;
};

// Runs the same set-up without the theme fake, for tests of frames drawn while visual styles are
// off.
class FormSkinningWithoutVisualStyles : public FormSkinning {
 protected:
  void SetUp() override {
    FThemeActive = false;
    FormSkinning::SetUp();
  }
};

}  // namespace zqSkinsFormTest

using namespace zqSkinsFormTest;

// ---- policy ----

TEST_F(FormSkinning, ThePolicyGivesEachFormItsPainterOrNone) {
  // First and Second are the painter names expected on the two forms. An empty name means a
  // controller without a skin painter.
  struct TCase {
    const char* Name;
    bool NativeStyle;
    const char16_t* SkinName;
    bool UseSkins;
    int Event;  // 0 none, 1 drops the second form, 2 gives the second form "Black"
    const char* First;
    const char* Second;
  } cases[] = {
      {"native style on", true, u"Office2007Blue", true, 0, "", ""},
      {"a skin, native style off", false, u"Office2007Blue", true, 0, "Office2007Blue", "Office2007Blue"},
      {"a painter that is no skin", false, u"Flat", true, 0, "", ""},
      {"an unknown name", false, u"NoSuchSkin", true, 0, "", ""},
      {"UseSkins off", false, u"Office2007Blue", false, 0, "", ""},
      {"one form dropped by the event", false, u"Office2007Blue", true, 1, "Office2007Blue", ""},
      {"one form given another skin", false, u"Office2007Blue", true, 2, "Office2007Blue", "Black"},
  };
  TForm* first = NewForm();
  TForm* second = NewForm();
  TForm* refusing = NewForm<TRefusingForm>();
  // Starts in native style with no skin name, so each case below sets up its own state from there.
  TzqSkinController* c = Skin(u"", true);
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    // AName and AUse are references the handler may change; leaving them alone accepts the
    // controller's own choice. The handler is set again for each case because it captures that
    // case's t.
    c->SetOnSkinForm([&](TObject*, TCustomForm* AForm, String& AName, bool& AUse) {
      if (AForm != second) return;
      if (t.Event == 1) AUse = false;
      if (t.Event == 2) AName = u"Black";
    });
    c->SetUseSkins(t.UseSkins);
    c->SetNativeStyle(t.NativeStyle);
    c->SetSkinName(t.SkinName);
    // The setters alone are not enough. The last two cases differ only in Event, with the same
    // skin name and flags, so without this call nothing would ask the new handler.
    c->Refresh(nullptr);
    EXPECT_EQ(PainterOf(first), t.First);
    EXPECT_EQ(PainterOf(second), t.Second);
    EXPECT_EQ(PainterOf(refusing), "") << "a form answering the query message stays unskinned";
    // *t.First is the name's first character, so the comparison is true for a name and false for
    // "".
    EXPECT_EQ(FormControllerOf(first)->IsHooked(), *t.First != 0) << "subclassed exactly while skinned";
    String name;
    // The returned name is compared only when a skin is expected; for an unskinned form just the
    // false result is checked.
    EXPECT_EQ(TzqSkinController::GetFormSkin(first, name), *t.First != 0);
    if (*t.First) {
      EXPECT_EQ(StringToUTF8(name), t.First);
    }
  }
}

TEST_F(FormSkinning, WithTwoControllersTheOlderDecidesOnRefresh) {
  TForm* form = NewForm();
  TzqSkinController* older = Skin();
  auto* newer = new TzqSkinController(nullptr);
  // Listed in Owned, so it is freed even if the test ends early. It is taken out again before the
  // delete by hand below.
  Owned.push_back(newer);
  older->SetOnSkinForm([](TObject*, TCustomForm*, String& AName, bool&) { AName = u"Black"; });
  newer->SetOnSkinForm([](TObject*, TCustomForm*, String& AName, bool&) { AName = u"Blue"; });
  // The refresh is asked of the newer controller on purpose: even then the older one's handler
  // decides, giving "Black" and not "Blue".
  newer->Refresh(nullptr);
  EXPECT_EQ(PainterOf(form), "Black");
  // Without the older one the newer decides; without any the form loses its skin.
  delete older;
  // TearDown would otherwise reset handlers on, and delete, a controller that has already gone. No
  // Refresh follows: deleting a controller must re-skin the form by itself.
  Controller = nullptr;
  EXPECT_EQ(PainterOf(form), "Blue");
  Owned.erase(std::find(Owned.begin(), Owned.end(), newer));
  delete newer;
  EXPECT_EQ(PainterOf(form), "");
  EXPECT_FALSE(FormControllerOf(form)->IsHooked());
}

TEST_F(FormSkinning, ResetAndUseSkinsSetToItsOwnValue) {
  TForm* form = NewForm();
  TzqSkinController* c = Skin();
  int asked = 0;
  // Installed after Skin() has done its work, so asked counts only what the calls below cause.
  c->SetOnSkinForm([&](TObject*, TCustomForm*, String&, bool&) { ++asked; });
  c->SetUseSkins(true);
  EXPECT_EQ(asked, 0) << "setting UseSkins to its own value re-skins nothing";
  c->SetUseSkins(false);
  // Checks for at least one question and leaves the exact number open.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(PainterOf(form), "");
  // UseSkins is false and a skin name is set at this point, so the checks below show Reset
  // changing both. The form stays without a painter because native style is on again.
  c->Reset();
  EXPECT_EQ(c->Kind(), lfUltraFlat);
  EXPECT_TRUE(c->NativeStyle());
  EXPECT_EQ(c->SkinName(), u"");
  EXPECT_TRUE(c->UseSkins());
  EXPECT_EQ(PainterOf(form), "");
}

// ---- the hook ----

TEST_F(FormSkinning, EachNewWindowGetsOneControllerOfItsKindFreedWithIt) {
  // The controller is there before any of the windows, so this test covers windows created while a
  // skin is already active.
  Skin();
  TForm* form = NewForm();
  auto* button = new TButton(form);
  button->SetParent(form);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* subButton = new TButtonDescendant(form);
  subButton->SetParent(form);
  auto* subPanel = new TPanelDescendant(form);
  subPanel->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  // Forces each control's window into being, since the controller list is searched by window
  // handle.
  for (TWinControl* c : std::initializer_list<TWinControl*>{button, panel, subButton, subPanel, edit})
    c->HandleNeeded();
  EXPECT_EQ(ControllerCount(form->Handle()), 1);
  EXPECT_NE(dynamic_cast<TzqSkinFormController*>(ControllerOf(form->Handle())), nullptr);
  EXPECT_NE(dynamic_cast<TzqSkinButtonController*>(ControllerOf(button->Handle())), nullptr);
  EXPECT_NE(dynamic_cast<TzqSkinPanelController*>(ControllerOf(panel->Handle())), nullptr);
  EXPECT_EQ(ControllerOf(subButton->Handle()), nullptr) << "a descendant keeps its own look";
  EXPECT_EQ(ControllerOf(subPanel->Handle()), nullptr);
  EXPECT_EQ(ControllerOf(edit->Handle()), nullptr);
  // The button follows its form's controller and skin.
  EXPECT_EQ(ControllerOf(button->Handle())->Master(), ControllerOf(form->Handle()));
  EXPECT_EQ(PainterOf(button), "Office2007Blue");

  // Taken while all windows exist. The edit and the two descendants have no controller, so
  // deleting the form must lower the count by 3 and not by 6.
  const Integer before = List()->Count();
  HWND wnd = form->Handle();
  // The form is the sole entry, and it is deleted by hand next. Its handle was saved above because
  // the form can't be asked for it afterwards.
  Owned.clear();
  delete form;
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(ControllerCount(wnd), 0);
  EXPECT_EQ(List()->Count(), before - 3) << "the form's, the button's and the panel's controllers went";
}

TEST_F(FormSkinning, ASkinFormAnswersTheQueryAndKeepsOnlyItsOwnController) {
  Skin();
  auto* form = NewForm<TzqSkinForm>();
  // Sent straight to the window, so the 1 is the form's own answer.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_ZQSKIN_SKINSITSELF, 0, 0), 1);
  EXPECT_EQ(ControllerCount(form->Handle()), 1);
  EXPECT_EQ(ControllerOf(form->Handle()), form->Controller());
  EXPECT_EQ(PainterOf(form), "Office2007Blue");
  EXPECT_FALSE(form->Controller()->IsHooked()) << "it routes its messages itself";
  // The skin's frame without subclassing: the caption is the skin's, not the system's.
  TzqSkinFormNonClientAreaInfo* info = form->Controller()->ViewInfo();
  // The distance from the window's left edge to its client area equals the skin's left border,
  // although the window is not subclassed.
  EXPECT_EQ(ClientRectOnScreen(form->Handle()).Left - WindowRectOf(form->Handle()).Left, info->BorderWidths().Left);
}

TEST_F(FormSkinning, AnMDIClientIsAttachedOneLoopTurnLaterWithItsFrameAsMaster) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = u"MDICLIENT";
  RegisterClass(&wc);
  Skin();
  TForm* form = NewForm();
  HWND client = CreateWindowEx(WS_EX_CLIENTEDGE, u"mdiclient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                               form->Handle(), nullptr, 0, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ControllerOf(client), nullptr) << "not before its frame has its controller";
  // Attaching is put off to the message loop, so the controller appears after this call and not
  // when the window is created.
  Application->ProcessMessages();
  TzqSkinWinController* c = ControllerOf(client);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Master(), ControllerOf(form->Handle()));
  EXPECT_TRUE(c->IsMDIClient());
  EXPECT_EQ(c->LookAndFeelPainter(), ControllerOf(form->Handle())->LookAndFeelPainter());
  EXPECT_TRUE(c->IsHooked());
  // A child of the client going tells the frame to re-read its caption.
  HWND child = CreateWindowEx(0, u"STATIC", u"", WS_CHILD, 0, 0, 10, 10, client, nullptr, 0, nullptr);
  // Empties the queue first, so the caption message found below comes from destroying the child
  // and not from creating it.
  Application->ProcessMessages();
  DestroyWindow(child);
  MSG m{};
  // The same message is given as lower and upper limit, so nothing else in the queue can satisfy
  // the check.
  EXPECT_TRUE(PeekMessageW(&m, form->Handle(), WM_ZQSKIN_CAPTIONCHANGED, WM_ZQSKIN_CAPTIONCHANGED, PM_REMOVE));
  // Done before UnregisterClass, which fails while a window of the class still exists.
  DestroyWindow(client);
  EXPECT_EQ(ControllerOf(client), nullptr);
  UnregisterClass(u"MDICLIENT", 0);
}

TEST_F(FormSkinning, SkinnedWindowsAloneAreSubclassedAndKeepTheSystemOffTheirScrollBars) {
  TForm* form = NewForm();
  ASSERT_NE(ControllerOf(form->Handle()), nullptr) << "the controller comes with native style on too";
  EXPECT_FALSE(ControllerOf(form->Handle())->IsHooked());
  // Without a skin the caller's Redraw passes through unchanged, TRUE here and FALSE in the next
  // call.
  FlatSB::SetScrollPos(form->Handle(), SB_VERT, 3, TRUE);
  EXPECT_EQ(gScrollCall.Redraw, TRUE);
  FlatSB::SetScrollInfo(form->Handle(), SB_VERT, nullptr, FALSE);
  EXPECT_EQ(gScrollCall.Redraw, FALSE);
  Skin();
  EXPECT_TRUE(ControllerOf(form->Handle())->IsHooked());
  FlatSB::SetScrollPos(form->Handle(), SB_VERT, 3, TRUE);
  // TRUE went in and FALSE arrived: for a skinned window the system is told not to draw the scroll
  // bar itself.
  EXPECT_EQ(gScrollCall.Redraw, FALSE);
  FlatSB::SetScrollInfo(form->Handle(), SB_VERT, nullptr, TRUE);
  EXPECT_EQ(gScrollCall.Redraw, FALSE);
  // Two calls before skinning and two after, each forwarded exactly once. A skinned window's call
  // is altered but not swallowed.
  EXPECT_EQ(gScrollCall.Calls, 4);
  // Back to native style: no trace.
  Skin(u"Office2007Blue", true);
  EXPECT_FALSE(ControllerOf(form->Handle())->IsHooked());
  // GetWindowRgn copies into an existing region, so an empty one is made first. ERROR is its
  // answer for a window that has no region set.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(form->Handle(), rgn), ERROR);
  DeleteObject(rgn);
  FlatSB::SetScrollPos(form->Handle(), SB_VERT, 3, TRUE);
  EXPECT_EQ(gScrollCall.Redraw, TRUE);
}

// ---- geometry ----

namespace zqSkinsFormTest {

// Lists the icons as words, such as "menu min max close", so one comparison covers which icons
// exist and their order. No icons gives "".
std::string IconsOf(TzqSkinFormNonClientAreaInfo* AInfo) {
  // Indexed by IconType, so the order must match the values of that enumeration.
  static const char* const names[] = {"menu", "help", "min", "max", "restore", "close"};
  // Left to right, as they lie in the caption.
  std::vector<std::pair<Integer, std::string>> placed;
  for (Integer i = 0; i < AInfo->IconInfoList()->Count(); ++i) {
    TzqSkinFormIconInfo* icon = AInfo->IconInfoList()->GetItem(i);
    placed.emplace_back(icon->HitBounds().Left, names[icon->IconType()]);
  }
  // Pairs sort by their first member, the left edge; the name would decide only if two icons began
  // at the same x.
  std::sort(placed.begin(), placed.end());
  std::string out;
  for (const auto& p : placed) out += (out.empty() ? "" : " ") + p.second;
  return out;
}

// The hit code the window answers at a point in window coordinates.
LRESULT HitAt(HWND AWnd, int x, int y) {
  RECT w{};
  GetWindowRect(AWnd, &w);
  // WM_NCHITTEST takes screen coordinates, so the window's origin is added. Each value is cut to
  // 16 bits, which keeps the bit pattern of a negative coordinate, as a maximized window can have.
  return SendMessageW(AWnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(w.Left + x), WORD(w.Top + y)));
}

}  // namespace zqSkinsFormTest

TEST_F(FormSkinning, TheFrameGeometryFollowsTheSkinAndTheWindowStyle) {
  Skin();
  struct TCase {
    const char* Name;
    TFormBorderStyle Border;
    TBorderIcons Icons;
    const char* Expected;
    // Chooses between the sizing hit codes and the plain caption or border codes expected at the
    // edges.
    bool Sizing;
  } cases[] = {
      {"sizeable", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, "menu min max close", true},
      {"single, system menu only", bsSingle, {biSystemMenu}, "menu close", false},
      {"no system menu", bsSizeable, {}, "", true},
      {"tool window", bsToolWindow, {biSystemMenu}, "close", false},
      {"dialog with context help", bsDialog, {biSystemMenu, biHelp}, "help close", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Earlier forms stay open at the same place. That does no harm, as HitAt sends its message to
    // one window and doesn't look for the topmost one.
    TForm* form = NewForm(c.Border);
    // Set on a form already shown, so the frame has to take up the new icons; the message loop
    // then runs before anything is measured.
    form->SetBorderIcons(c.Icons);
    Application->ProcessMessages();
    HWND wnd = form->Handle();
    TzqSkinFormController* controller = FormControllerOf(form);
    ASSERT_TRUE(controller && controller->IsSkinUsed());
    TzqSkinFormNonClientAreaInfo* info = controller->ViewInfo();
    EXPECT_EQ(IconsOf(info), c.Expected);
    // The client area is the window less the skin's margins.
    const TRect m = info->GetNonClientMargins();
    const TRect w = WindowRectOf(wnd), cl = ClientRectOnScreen(wnd);
    // These rectangles are not areas: each side holds the distance between window and client area
    // on that side.
    EXPECT_EQ((TRect{cl.Left - w.Left, cl.Top - w.Top, w.Right - cl.Right, w.Bottom - cl.Bottom}), m);
    EXPECT_EQ(m.Left, 8) << "the skin's frame image";
    EXPECT_EQ(m.Bottom, 8);
    EXPECT_GE(m.Top, 20) << "content offsets and a 16-pixel icon at least";
    // The top border is the caption's height, and the points and icon heights below are measured
    // from it.
    const Integer capH = info->BorderWidths().Top;
    // Corners, sides, the caption and each icon.
    const int W = w.Width(), H = w.Height();
    // Two pixels in lies within the 8-pixel frame. A sizeable form answers with the corner there,
    // while on a fixed one the strip belongs to the caption.
    EXPECT_EQ(HitAt(wnd, 2, 2), c.Sizing ? HTTOPLEFT : HTCAPTION);
    EXPECT_EQ(HitAt(wnd, W - 1, H - 1), c.Sizing ? HTBOTTOMRIGHT : HTBORDER);
    EXPECT_EQ(HitAt(wnd, 2, H / 2), c.Sizing ? HTLEFT : HTBORDER);
    // Five pixels below the caption is the right side proper, so a sizeable form must answer
    // HTRIGHT and not a corner code.
    EXPECT_EQ(HitAt(wnd, W - 2, capH + 5), c.Sizing ? HTRIGHT : HTBORDER);
    EXPECT_EQ(HitAt(wnd, W / 2, capH - 2), HTCAPTION);
    EXPECT_EQ(HitAt(wnd, W / 2, H / 2), HTCLIENT);
    for (Integer i = 0; i < info->IconInfoList()->Count(); ++i) {
      TzqSkinFormIconInfo* icon = info->IconInfoList()->GetItem(i);
      const TRect& b = icon->HitBounds();
      // Goes to the view info with the centre of each icon's hit area, turned into screen
      // coordinates, so every icon must be found at its own place.
      EXPECT_EQ(info->GetHitTest(info->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}), 0),
                icon->HitTest());
      EXPECT_EQ(b.Height(), capH - 4) << "the caption less its content offsets";
      EXPECT_GE(icon->Bounds().Left, b.Left);
      EXPECT_LE(icon->Bounds().Right, b.Right);
    }
    // The region is the window.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
    RECT box{};
    // For the 400 by 300 form the region's bounding box must come out as 0, 0, 400, 300.
    GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    EXPECT_EQ(TRect(box), (TRect{0, 0, W, H}));
  }
  // Icons 2 pixels apart from the right, the close icon at the caption's content edge.
  TForm* form = NewForm();
  TzqSkinFormNonClientAreaInfo* info = FormControllerOf(form)->ViewInfo();
  TzqSkinFormIconInfo *close = nullptr, *max = nullptr, *min = nullptr, *menu = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiClose, close));
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMaximize, max));
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMinimize, min));
  ASSERT_TRUE(info->IconInfoList()->Find(sfiMenu, menu));
  // The window is 400 wide, so the icon's hit area ends at 398. Its neighbours are then placed
  // leftwards, each ending 2 pixels before the one to its right begins.
  EXPECT_EQ(close->HitBounds().Right, 400 - 2);
  EXPECT_EQ(max->HitBounds().Right, close->HitBounds().Left - 2);
  EXPECT_EQ(min->HitBounds().Right, max->HitBounds().Left - 2);
  EXPECT_EQ(menu->HitBounds().Left, 8 + 2) << "past the left frame and 2 pixels";
  EXPECT_EQ(close->Command(), UINT(SC_CLOSE));
  EXPECT_TRUE(Drv->SaveToPng(form->Handle(), "form-skinning-geometry.png"));
}

TEST_F(FormSkinning, IconicAndMaximizedWindows) {
  Skin();
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  TzqSkinFormNonClientAreaInfo* info = FormControllerOf(form)->ViewInfo();

  ShowWindow(wnd, SW_SHOWMAXIMIZED);
  Application->ProcessMessages();
  EXPECT_EQ(IconsOf(info), "menu min restore close");
  EXPECT_TRUE(info->NativeBorderWidth());
  EXPECT_LE(info->BorderWidths().Left, GetSystemMetrics(SM_CXFRAME));
  const TRect w = WindowRectOf(wnd);
  // One pixel inside the left edge and 20 below the caption. WindowBounds is added because the
  // frame need not begin at the window's own origin.
  EXPECT_EQ(HitAt(wnd, info->WindowBounds().Left + 1, info->WindowBounds().Top + info->BorderWidths().Top + 20),
            HTBORDER)
      << "no sizing codes when maximized";
  // Its region is cut to the monitor.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  // The monitor in window coordinates, as regions use them. For a window at -8, -8 it would run
  // from 8, 8 to 1032, 776.
  const TRect monitor{0 - w.Left, 0 - w.Top, 1024 - w.Left, 768 - w.Top};
  // The overlap of window and monitor: the larger of the left and top edges, the smaller of the
  // right and bottom ones.
  EXPECT_EQ(TRect(box),
            (TRect{std::max(info->WindowBounds().Left, monitor.Left), std::max(info->WindowBounds().Top, monitor.Top),
                   std::min(info->WindowBounds().Right, monitor.Right),
                   std::min(info->WindowBounds().Bottom, monitor.Bottom)}));
  // Restoring asks for a full redraw.
  Application->ProcessMessages();
  // The queue was emptied just before, so the redraw message found next was posted by this
  // restore.
  ShowWindow(wnd, SW_RESTORE);
  MSG m{};
  // The message is looked at but left in the queue, so the controller still receives it in the
  // next ProcessMessages.
  EXPECT_TRUE(PeekMessageW(&m, wnd, WM_ZQSKIN_REDRAW, WM_ZQSKIN_REDRAW, PM_NOREMOVE));
  Application->ProcessMessages();
  EXPECT_EQ(IconsOf(info), "menu min max close");

  ShowWindow(wnd, SW_MINIMIZE);
  Application->ProcessMessages();
  EXPECT_TRUE(IsIconic(wnd));
  // A minimized window is caption throughout: the top border takes its full height and the sides
  // and bottom have none.
  EXPECT_EQ(info->BorderWidths(), (TRect{0, info->WindowBounds().Height(), 0, 0}));
  EXPECT_EQ(IconsOf(info), "menu restore max close");
}

namespace {

// The form's own procedure records the system commands it is given, under
// whatever subclassing the skin puts on it.
void RecordSystemCommands(TForm* AForm, std::vector<WPARAM>& ACommands) {
  // Keeps the present procedure, to which every message is passed on after the recording. The new
  // one holds ACommands by reference, so the form must be freed with DeleteOwned before the
  // caller's vector goes.
  const TWndMethod own = AForm->WindowProc();
  AForm->SetWindowProc([&ACommands, own](TMessage& m) {
    if (m.Msg == WM_SYSCOMMAND) ACommands.push_back(m.WParam);
    own(m);
  });
}

}  // namespace

TEST_F(FormSkinning, AGrayedCloseCommandDisablesTheCloseIcon) {
  Skin();
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  std::vector<WPARAM> commands;
  RecordSystemCommands(form, commands);
  TzqSkinFormNonClientAreaInfo* info = FormControllerOf(form)->ViewInfo();
  TzqSkinFormIconInfo* close = nullptr;
  ASSERT_TRUE(info->IconInfoList()->Find(sfiClose, close));
  const TPoint centre = info->ClientToScreen(TPoint{(close->HitBounds().Left + close->HitBounds().Right) / 2,
                                                    (close->HitBounds().Top + close->HitBounds().Bottom) / 2});
  // Puts the cursor on the icon, so that the first state is hot and the later change to normal can
  // only come from the grayed menu item.
  Drv->MoveMouse(centre.X, centre.Y);
  info->CalculateIconStates();
  EXPECT_TRUE(close->Enabled());
  EXPECT_EQ(close->State(), esHot);
  // The system menu is where the icon's enabled state comes from; the icon takes it up at the next
  // CalculateIconStates.
  EnableMenuItem(GetSystemMenu(form->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  info->CalculateIconStates();
  EXPECT_FALSE(close->Enabled());
  EXPECT_EQ(close->State(), esNormal) << "not hot under the cursor";
  // A click on it is no command: the window stays.
  Drv->PressButton();
  Application->ProcessMessages();
  EXPECT_EQ(close->State(), esNormal) << "not pressed either";
  Drv->ReleaseButton();
  Application->ProcessMessages();
  // Neither the press nor the release sent the form a WM_SYSCOMMAND, so it was never asked to
  // close.
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(IsWindowVisible(wnd));
  EXPECT_TRUE(Drv->SaveToPng(wnd, "form-skinning-grayed-close.png"));
  info->SetActive(false);
  EXPECT_EQ(close->State(), esActiveDisabled);
  // The form's procedure still refers to commands, which is destroyed when this test returns,
  // before TearDown runs.
  DeleteOwned(form);
}

TEST_F(FormSkinningWithoutVisualStyles, TheBordersAreNoWiderThanTheSystems) {
  Skin();
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  TzqSkinFormNonClientAreaInfo* info = FormControllerOf(form)->ViewInfo();
  EXPECT_TRUE(info->NativeBorderWidth());
  EXPECT_FALSE(info->NeedCheckNonClientSize());
  // The system's frame stays: the client area is what the system makes of the window.
  RECT adjusted{0, 0, 0, 0};
  // Adjusting an empty rectangle yields the system's margins. Left and top come out negative, so a
  // 4-pixel frame gives Left = -4, hence the minus signs below.
  AdjustWindowRectEx(&adjusted, DWORD(GetWindowLong(wnd, GWL_STYLE)), FALSE, DWORD(GetWindowLong(wnd, GWL_EXSTYLE)));
  const TRect w = WindowRectOf(wnd), cl = ClientRectOnScreen(wnd);
  EXPECT_EQ(cl.Left - w.Left, -adjusted.Left);
  EXPECT_EQ(cl.Top - w.Top, -adjusted.Top);
  // The skin's own frame is 8 wide and the system's is the upper limit: a system frame of 4 gives
  // 4, one of 10 gives 8.
  EXPECT_EQ(info->BorderWidths().Left, std::min(8, int(-adjusted.Left)));
  EXPECT_EQ(info->BorderWidths().Top, -adjusted.Top - info->WindowBounds().Top) << "the system's caption height";
}

// ---- the form controller ----

TEST_F(FormSkinning, RightClickingTheCaptionOpensTheRebuiltSystemMenu) {
  TForm* form = NewForm();
  // Leaves out the maximize box, which is what must gray Maximize in the menu later.
  form->SetBorderIcons({biSystemMenu});
  HWND wnd = form->Handle();
  std::vector<WPARAM> commands;
  RecordSystemCommands(form, commands);
  HMENU shown = nullptr, tracked = nullptr;
  TzqSkinController* c = Skin();
  c->SetOnPopupSysMenu([&](TObject*, TCustomForm* AForm, HMENU AMenu) {
    EXPECT_EQ(AForm, form);
    shown = AMenu;
  });
  TzqSkinFormNonClientAreaInfo* info = FormControllerOf(form)->ViewInfo();
  const TRect w = WindowRectOf(wnd);

  // The client area is left to the form.
  Drv->MoveMouse(w.Left + 200, w.Top + 150);
  Drv->Click(w.Left + 200, w.Top + 150, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(shown, nullptr);

  UINT maximizeState = 0, closeState = 0;
  // These steps run while the menu's modal loop waits. The first reads the item states with the
  // menu open, then moves the selection up, which from no selection lands on the last item. The
  // second step chooses it.
  Script({[&] {
            // FALSE asks for the window's current menu; TRUE would reset it to the default and
            // lose the state under test.
            HMENU menu = GetSystemMenu(wnd, FALSE);
            tracked = menu;
            maximizeState = GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND);
            closeState = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
            Drv->PressKey(VK_UP);
          },
          [&] { Drv->PressKey(VK_RETURN); }});
  // Halfway down the caption and 200 pixels in, clear of the icon at the left and the close icon
  // at the right.
  const TPoint p{w.Left + 200, w.Top + info->BorderWidths().Top / 2};
  Drv->MoveMouse(p.X, p.Y);
  Drv->Click(p.X, p.Y, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(shown, tracked) << "the application saw the menu first";
  // GetMenuState answers -1 for an item that isn't there. That value has every bit set, so without
  // this check the MF_GRAYED test below would pass for a missing item.
  EXPECT_NE(maximizeState, UINT(-1));
  EXPECT_TRUE(maximizeState & MF_GRAYED) << "a form without a maximize box grays Maximize";
  EXPECT_FALSE(closeState & MF_GRAYED);
  EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE}) << "the chosen command arrives as WM_SYSCOMMAND";
  // Closing hides the form and doesn't free it, so it still has to be deleted below.
  EXPECT_FALSE(IsWindowVisible(wnd));
  DeleteOwned(form);
}

TEST_F(FormSkinning, AWindowDestroyedInDefaultProcessingIsNotTouchedAfterwards) {
  TForm* form = NewForm();
  HWND wnd = form->Handle();
  const TWndMethod own = form->WindowProc();
  // Captures by value, so this procedure may outlive the test and the form can be left for
  // TearDown to delete.
  form->SetWindowProc([wnd, own](TMessage& m) {
    // Destroys the window in the middle of handling a message and doesn't call the old procedure,
    // since its window has gone.
    if (m.Msg == WM_SYSCOMMAND || m.Msg == WM_ACTIVATE) {
      DestroyWindow(wnd);
      return;
    }
    own(m);
  });
  // Skinned after the form's procedure was replaced, so the controller's subclassing lies over it.
  // Control returns to the controller once the window no longer exists.
  Skin();
  ASSERT_TRUE(ControllerOf(wnd)->IsHooked());
  SendMessageW(wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(ControllerOf(wnd), nullptr);
}

TEST_F(FormSkinning, TheCaptionAndSizingStateFollowTheWindow) {
  Skin();
  TForm* form = NewForm();
  TzqSkinFormController* c = FormControllerOf(form);
  // No message loop runs before the check: the view info has to follow the caption at once.
  form->SetCaption(u"Renamed");
  EXPECT_EQ(c->ViewInfo()->Caption(), u"Renamed");
  EXPECT_EQ(c->ViewInfo()->SizeType(), SIZE_RESTORED);
  ShowWindow(form->Handle(), SW_SHOWMAXIMIZED);
  Application->ProcessMessages();
  EXPECT_EQ(c->ViewInfo()->SizeType(), SIZE_MAXIMIZED);
  // The theme state is asked again after a theme change.
  EXPECT_TRUE(c->ViewInfo()->ThemeActiveAssigned());
  // Clears the remembered theme state. The flag is read directly afterwards, before anything could
  // ask for the state and fill it again.
  SendMessageW(form->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_FALSE(c->ViewInfo()->ThemeActiveAssigned());
}

TEST_F(FormSkinning, ARecreatedWindowKeepsOneHookedControllerOnItsNewHandle) {
  Skin();
  TForm* form = NewForm();
  auto* button = new TButton(form);
  button->SetParent(form);
  button->HandleNeeded();
  const HWND oldForm = form->Handle(), oldButton = button->Handle();
  const Integer before = List()->Count();
  // The button is recreated alone first, then the form, which takes its child's window with it.
  // Both handles are made sure of after each turn, so the count is compared with every window
  // present.
  for (TWinControl* c : std::initializer_list<TWinControl*>{button, form}) {
    c->RecreateWnd();
    form->HandleNeeded();
    button->HandleNeeded();
    Application->ProcessMessages();
  }
  // The checks on the old handles would mean nothing if the new windows had been given the same
  // values.
  ASSERT_NE(form->Handle(), oldForm);
  ASSERT_NE(button->Handle(), oldButton);
  EXPECT_EQ(List()->Count(), before) << "no controller left behind on a window that went";
  EXPECT_EQ(ControllerOf(oldForm), nullptr);
  EXPECT_EQ(ControllerOf(oldButton), nullptr);
  for (TWinControl* c : std::initializer_list<TWinControl*>{form, button}) {
    EXPECT_EQ(ControllerCount(c->Handle()), 1);
    EXPECT_TRUE(ControllerOf(c->Handle())->IsHooked());
  }
  EXPECT_EQ(ControllerOf(button->Handle())->Master(), ControllerOf(form->Handle()));
  EXPECT_EQ(PainterOf(button), "Office2007Blue");
}

TEST_F(FormSkinning, AMessageDialogsLabelsTakeTheSkinsTextColourAndGoTransparent) {
  Skin();
  // Built by hand and not with NewForm, which shows the form at once: the labels have to be there
  // before it is first shown.
  auto* form = new TForm(nullptr);
  Owned.push_back(form);
  auto* first = new TLabel(form);
  first->SetParent(form);
  auto* second = new TLabel(form);
  second->SetParent(form);
  // Makes sure the labels begin opaque, so that finding them transparent later is a real change.
  ASSERT_FALSE(first->Transparent());
  form->SetBounds(100, 80, 300, 200);
  form->Show();
  Application->ProcessMessages();
  TzqSkinFormController* c = FormControllerOf(form);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->LookAndFeelPainter(), nullptr);
  const TColor text = c->LookAndFeelPainter()->DefaultContentTextColor();
  ASSERT_NE(text, clDefault);
  ASSERT_NE(text, clWindowText) << "the skin must give a colour of its own to show the change";
  for (TLabel* label : {first, second}) {
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(label->Font()->Color(), text);
  }
}
