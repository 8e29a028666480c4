// The ribbon drawing its form's caption and frame: switching it on and off,
// the caption height, the status bar's frame parts, Ctrl+F1, the document
// name and the pictures of the caption in each skin.
#include <functional>
#include <utility>

#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "core/ScopeGuard.h"
#include "ui/foundation/zqCore.h"
#include "tests/ui/ribbon/RibbonModelTestUtil.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"

// Puts a ribbon on a real form window and checks, mainly through Win32 calls, what the form looks
// like from outside: client size, window region, hit tests, window text and repaint messages. The
// fixture builds the form, its bar manager and a ribbon with two tabs over a fake DWM, so that
// glass is a flag the tests set. SwitchOn hands the frame to the ribbon; tests then change one
// thing, pump the message queue and measure. The pump matters, because part of the work arrives as
// messages. Where a test reads a layout result without waiting for one, it calls Calculate itself.
class THostRibbon : public TzqCustomRibbon {
  QV_CLASS(THostRibbon, TzqCustomRibbon)
 public:
  explicit THostRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
  // Answers from a plain flag, so the Ctrl+F1 test can claim that the popup shows without opening
  // one.
  bool IsMinimizedPopupShowing() const override { return PopupShowing; }
  bool PopupShowing = false;
};
QV_CLASS_IMPL(THostRibbon, TzqCustomRibbon)

namespace {

using namespace qvRibbonFormTest;

// A ribbon status bar as the frame sees it.
class TFakeStatusBar : public TObject, public IzqRibbonFormStatusBarDraw {
 public:
  bool GetActive(TCustomForm*) override { return true; }
  int GetHeight() override { return 22; }
  // Notes which side the frame asks about and answers raised for the left side alone, so both
  // answers occur in one paint.
  bool GetIsRaised(bool ALeft) override {
    Raised.push_back(ALeft);
    return ALeft;
  }
  // The sides asked for, in order of asking. Earlier paints add to it too, so a test clears it
  // just before the repaint it wants to look at.
  std::vector<bool> Raised;
};

// HostRibbon is separate from the Ribbon of the base fixture: only HostRibbon sits on the
// TzqRibbonHostForm created here. The form is the owner of both the manager and the ribbon.
class RibbonFormFrame : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    // The fake has to be in place before the form is created and shown, so the form's first
    // question about glass already goes to it.
    Dwm = std::make_unique<TDwmFakeScope>();
    HostForm = new TzqRibbonHostForm(nullptr);
    // The tests calculate with the 800 x 600 set in the next line, so the form has to stay exactly
    // where it is put.
    HostForm->SetPosition(poDesigned);
    HostForm->SetBounds(100, 100, 800, 600);
    HostForm->SetCaption(u"Form");
    HostManager = new TzqBarManager(HostForm);
    HostRibbon = new THostRibbon(HostForm);
    HostRibbon->SetParent(HostForm);
    HostRibbon->SetBarManager(HostManager);
    HostRibbon->SetColorSchemeName(u"Blue");
    HostRibbon->Tabs()->Add()->SetCaption(u"Home");
    HostRibbon->Tabs()->Add()->SetCaption(u"View");
    HostForm->Show();
    Pump();
  }
  void TearDown() override {
    // Takes the manager and the ribbon with it, as the form owns them. The form goes while the DWM
    // fake still stands, and the base fixture is torn down last.
    delete HostForm;
    Dwm.reset();
    TRibbonModelTest::TearDown();
  }
  void Pump() { Application->ProcessMessages(); }
  // Switches the drawing on and lets the pending messages run, so that the window has its new
  // frame before a test measures it.
  void SwitchOn() {
    HostRibbon->SetSupportNonClientDrawing(true);
    Pump();
  }

  std::unique_ptr<TDwmFakeScope> Dwm;
  TzqRibbonHostForm* HostForm = nullptr;
  TzqBarManager* HostManager = nullptr;
  THostRibbon* HostRibbon = nullptr;
};

TEST_F(RibbonFormFrame, SwitchingNonClientDrawingHandsTheFormAHelperAndTakesItBack) {
  // Kept to show that the ribbon replaces its window procedure while it draws the frame and puts
  // back the very same one afterwards.
  const TWndMethod before = HostRibbon->WindowProc();
  SwitchOn();
  TzqRibbonFormCaptionHelper* helper = HostRibbon->FormCaptionHelper();
  ASSERT_NE(nullptr, helper);
  EXPECT_EQ(helper, HostForm->RibbonCaptionHelper());
  EXPECT_TRUE(HostForm->UsesRibbonCaption());
  EXPECT_EQ(HostForm, HostRibbon->GetRibbonForm());
  EXPECT_FALSE(HostRibbon->WindowProc() == before);
  RECT client{};
  GetClientRect(HostForm->Handle(), &client);
  const TRect borders = HostRibbon->GetWindowBordersWidth();
  // The client area is the window less the ribbon's own borders and nothing else: a system caption
  // still in place would make it lower than 600 - Top - Bottom.
  EXPECT_EQ(800 - borders.Left - borders.Right, client.Right);
  EXPECT_EQ(600 - borders.Top - borders.Bottom, client.Bottom);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // COMPLEXREGION means that the region set on the window is more than a single rectangle.
  EXPECT_EQ(COMPLEXREGION, GetWindowRgn(HostForm->Handle(), region));

  HostRibbon->SetSupportNonClientDrawing(false);
  Pump();
  EXPECT_EQ(nullptr, HostRibbon->FormCaptionHelper());
  EXPECT_EQ(nullptr, HostForm->RibbonCaptionHelper());
  EXPECT_TRUE(HostRibbon->WindowProc() == before);
  // GetWindowRgn answers ERROR for a window without a region, so this shows that the region was
  // taken off and not just replaced.
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  GetClientRect(HostForm->Handle(), &client);
  EXPECT_LT(client.Bottom, 600 - 22);  // the standard caption is back
  DeleteObject(region);
}

TEST_F(RibbonFormFrame, TheApplicationButtonIsTheRibbonsAndTheRestOfTheCaptionTheFormsTitleBar) {
  SwitchOn();
  TzqRibbonApplicationButtonViewInfo* button = HostRibbon->ViewInfo()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  const TRect b = button->Bounds();
  TPoint app{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  ::ClientToScreen(HostRibbon->Handle(), &app);
  // The application button lies in the caption's height, yet the mouse has to reach the ribbon's
  // window there.
  EXPECT_EQ(HostRibbon->Handle(), WindowFromPoint(app));
  const TRect text = HostRibbon->FormCaptionHelper()->TextBounds();
  TPoint title{(text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2};
  ::ClientToScreen(HostRibbon->Handle(), &title);
  // The point is calculated in the ribbon's coordinates, but the window found is the form: the
  // ribbon lets the mouse through over the caption text. That leaves moving the form to the
  // system, by way of HTCAPTION.
  EXPECT_EQ(HostForm->Handle(), WindowFromPoint(title));
  // WM_NCHITTEST takes screen coordinates, which title holds since ClientToScreen.
  EXPECT_EQ(HTCAPTION, SendMessage(HostForm->Handle(), WM_NCHITTEST, 0, MAKELPARAM(title.X, title.Y)));
  // below the caption the tabs are the ribbon's
  TPoint tabs{title.X, title.Y + HostRibbon->CalculatedFormCaptionHeight()};
  EXPECT_EQ(HostRibbon->Handle(), WindowFromPoint(tabs));
}

// Uses the base fixture's Ribbon. It gets a helper like any other ribbon, but with no ribbon form
// to draw on the caption takes no height.
TEST_F(RibbonFormFrame, ARibbonWithoutARibbonFormOnlyMakesTheHelper) {
  Ribbon->SetSupportNonClientDrawing(true);
  EXPECT_NE(nullptr, Ribbon->FormCaptionHelper());
  EXPECT_EQ(nullptr, Ribbon->GetRibbonForm());
  EXPECT_EQ(0, Ribbon->CalculatedFormCaptionHeight());
}

TEST_F(RibbonFormFrame, TheCaptionHeightFollowsTheSystemMetricsAndTheCaptionFont) {
  // The metrics and the font are set before switching on, so the caption is first measured with
  // known values.
  qvWm::SetSystemMetric(SM_CYCAPTION, 19);
  qvWm::SetSystemMetric(SM_CYSIZE, 18);
  HostRibbon->Fonts()->CaptionFont()->SetHeight(-12);
  SwitchOn();
  ASSERT_FALSE(HostForm->IsGlassActive());
  ASSERT_EQ(12, std::abs(HostRibbon->Fonts()->GetFormCaptionFont(true)->Height()));
  EXPECT_EQ(24, HostRibbon->GetCaptionHeight());
  EXPECT_EQ(24, HostRibbon->FormCaptionHelper()->GetWindowCaptionHeight());
  // a larger font makes it taller
  HostRibbon->Fonts()->CaptionFont()->SetHeight(-15);
  // The height is read back instead of taken as 15. Twice the font decides once it passes 24: a
  // height of 15 gives 30.
  const Integer font = std::abs(HostRibbon->Fonts()->GetFormCaptionFont(true)->Height());
  EXPECT_EQ(std::max(24, 2 * font), HostRibbon->GetCaptionHeight());
  // with glass the base is the frame's top with the caption
  Dwm->Fake.Enabled = true;
  // Setting the flag in the fake tells the form nothing. It has to read its data again before
  // IsGlassActive changes.
  HostForm->UpdateFormData();
  ASSERT_TRUE(HostForm->IsGlassActive());
  // Twice 8 is only 16, so the small font leaves the decision to the frame's top margin.
  HostRibbon->Fonts()->CaptionFont()->SetHeight(-8);
  EXPECT_EQ(zqRibbonFormCaptionHelper::GetWindowFrameMargins(HostForm->Handle()).Top, HostRibbon->GetCaptionHeight());
}

TEST_F(RibbonFormFrame, SwitchingClosesTheMinimizedGroupsAndTabAeroReshapesTheGlass) {
  // The groups' popup belongs to a minimized ribbon, so the groups are hidden before it is opened.
  HostRibbon->SetShowTabGroups(false);
  Pump();
  HostRibbon->ShowTabGroupsPopupWindow();
  Pump();
  ASSERT_TRUE(HostRibbon->IsPopupGroupsMode());
  SwitchOn();
  EXPECT_FALSE(HostRibbon->IsPopupGroupsMode());
  HostRibbon->SetShowTabGroups(true);

  // On glass a 2010 ribbon's caption reaches over the tabs only with EnableTabAero.
  HostRibbon->SetStyle(rs2010);
  Dwm->Fake.Enabled = true;
  // Makes the form take up the glass that the fake now reports; the assertion below makes sure of
  // it before the heights are compared.
  HostForm->UpdateFrame();
  Pump();
  ASSERT_TRUE(HostForm->IsGlassActive());
  const Integer tabs = HostRibbon->ViewInfo()->GetTabsHeight();
  ASSERT_GT(tabs, 0);
  // Starts with the opposite of the present value, so both steps are real changes and both have to
  // extend the glass again. The list is evaluated before the loop runs, so its second value is the
  // original setting, which the loop thereby restores.
  for (bool aero : {!HostRibbon->EnableTabAero(), !!HostRibbon->EnableTabAero()}) {
    SCOPED_TRACE(aero);
    // Cleared so that the entry looked at below can only come from this change.
    Dwm->Fake.Extended.clear();
    HostRibbon->SetEnableTabAero(aero);
    ASSERT_FALSE(Dwm->Fake.Extended.empty());
    EXPECT_EQ(HostRibbon->FormCaptionHelper()->GetWindowCaptionHeight() + (aero ? tabs : 0),
              Dwm->Fake.Extended.back().cyTopHeight);
  }
}

TEST_F(RibbonFormFrame, AnMDIFramesTaskbarCaptionIsTheFormTextWithTheDocumentName) {
  SwitchOn();
  HostForm->SetFormStyle(fsMDIForm);
  // Without a document name there is no separator either: the caption is the form's text alone.
  EXPECT_EQ(String(u"Form"), HostRibbon->GetTaskbarCaption());
  HostRibbon->SetDocumentName(u"Clip.mkv");
  EXPECT_EQ(String(u"Form - Clip.mkv"), HostRibbon->GetTaskbarCaption());
  // a maximized child's text becomes the document name, and the title follows
  HWND child =
      CreateWindowEx(0, u"STATIC", u"Child", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, 0, nullptr);
  ShowWindow(child, SW_SHOWMAXIMIZED);
  // The event is raised by hand. The window is a plain popup and no real MDI child; the manager's
  // event carries its handle, and its text "Child" is what turns up as the document name.
  TzqBarMDIStateChangeEventArgs args{0, child};
  HostManager->MDIStateChangedHandlers()->CallEvents(HostManager, &args);
  EXPECT_EQ(String(u"Child"), HostRibbon->DocumentName());
  EXPECT_EQ(String(u"Form - Child"), Application->Title());
  ShowWindow(child, SW_RESTORE);
  // Reported with the window restored, this change empties the document name, and the application
  // title falls back to the form's text.
  args.Change = 2;
  HostManager->MDIStateChangedHandlers()->CallEvents(HostManager, &args);
  EXPECT_EQ(String(), HostRibbon->DocumentName());
  EXPECT_EQ(String(u"Form"), Application->Title());
  DestroyWindow(child);
}

TEST_F(RibbonFormFrame, AStatusBarGetsFramePartsOnANormalFormAndNoneOnAMaximizedOne) {
  TFakeStatusBar bar;
  HostRibbon->AddNonClientPainter(&bar);
  HostRibbon->AddNonClientPainter(&bar);  // listed once
  SwitchOn();
  EXPECT_TRUE(HostRibbon->HasStatusBar());
  EXPECT_EQ(TRect(HostRibbon->ColorScheme()->GetWindowBordersWidth(true)), HostRibbon->GetWindowBordersWidth());
  // Switching on has already painted the frame, so the earlier questions are dropped.
  bar.Raised.clear();
  HostForm->RepaintNonClientArea();
  // One repaint asks for the left side and then the right. A bar listed twice would be asked
  // twice.
  EXPECT_EQ((std::vector<bool>{true, false}), bar.Raised);
  ShowWindow(HostForm->Handle(), SW_SHOWMAXIMIZED);
  Pump();
  EXPECT_FALSE(HostRibbon->HasStatusBar());
  bar.Raised.clear();
  HostForm->RepaintNonClientArea();
  // Forces a complete paint of frame and client at once, so the empty list below means that the
  // bar was not asked, not that the paint is still waiting.
  RedrawWindow(HostForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_TRUE(bar.Raised.empty());
  // The bar is a local object and the ribbon lives until TearDown, so it must leave the ribbon's
  // list before the test ends.
  HostRibbon->RemoveNonClientPainter(&bar);
  ShowWindow(HostForm->Handle(), SW_RESTORE);
  Pump();
  // The form is in its normal state again, so only the removal can be the reason for there being
  // no status bar.
  EXPECT_FALSE(HostRibbon->HasStatusBar());
}

// On glass the caption text is black on Windows 7, else the system's caption
// text colours, and the window colour while the form is maximized.
TEST_F(RibbonFormFrame, OnGlassTheCaptionTextFollowsTheFormsState) {
  SwitchOn();
  Dwm->Fake.Enabled = true;
  HostForm->UpdateFrame();
  Pump();
  // Makes the ribbon lay itself out again, after which its view info uses the glass.
  HostRibbon->Changed();
  ASSERT_TRUE(HostRibbon->ViewInfo()->UseGlass());
  const bool win7 = zqCore::IsWin7;
  // IsWin7 is shared by the whole program. The guard puts it back however the test is left.
  auto restore = ScopeExit([&] { zqCore::IsWin7 = win7; });
  zqCore::IsWin7 = false;
  // The active form's colour comes first, the inactive form's second. Both are fetched anew at
  // each call, as the fonts follow the state of the moment.
  auto colours = [&] {
    return std::vector<TColor>{HostRibbon->Fonts()->GetFormCaptionFont(true)->Color(),
                               HostRibbon->Fonts()->GetFormCaptionFont(false)->Color()};
  };
  EXPECT_EQ((std::vector<TColor>{clCaptionText, clInactiveCaptionText}), colours());
  ShowWindow(HostForm->Handle(), SW_SHOWMAXIMIZED);
  Pump();
  EXPECT_EQ((std::vector<TColor>{clWindow, clWindow}), colours());
  // The form is still maximized here, so black shows that Windows 7 takes precedence over the
  // maximized state's clWindow.
  zqCore::IsWin7 = true;
  EXPECT_EQ((std::vector<TColor>{clBlack, clBlack}), colours());
  ShowWindow(HostForm->Handle(), SW_RESTORE);
  Pump();
}

TEST_F(RibbonFormFrame, CtrlF1TogglesMinimizingExceptWhileTheMinimizedPopupShows) {
  SwitchOn();
  auto& d = qvHeadless::Driver();
  // Control is held down around F1 and released again, so a later F1 arrives without it.
  auto ctrlF1 = [&] {
    d.KeyDown(VK_CONTROL);
    d.PressKey(VK_F1);
    d.KeyUp(VK_CONTROL);
    Pump();
  };
  ASSERT_TRUE(HostRibbon->ShowTabGroups());
  ctrlF1();
  EXPECT_FALSE(HostRibbon->ShowTabGroups());
  ctrlF1();
  EXPECT_TRUE(HostRibbon->ShowTabGroups());
  d.PressKey(VK_F1);  // F1 alone is not the ribbon's
  Pump();
  EXPECT_TRUE(HostRibbon->ShowTabGroups());
  // Starts from a minimized ribbon, where Ctrl+F1 would normally bring the groups back, as the
  // second press above did. That they stay hidden shows that the key was ignored.
  HostRibbon->SetShowTabGroups(false);
  HostRibbon->PopupShowing = true;
  ctrlF1();
  EXPECT_FALSE(HostRibbon->ShowTabGroups());
}

TEST_F(RibbonFormFrame, TheDocumentNameGoesIntoTheMainFormsTextWithoutTheFormHearingOfIt) {
  TzqRibbonHostForm* main = nullptr;
  // The first form made through Application->CreateForm becomes the main form. HostForm was made
  // with new and is not, which the end of the test relies on.
  Application->CreateForm(main);
  main->SetCaption(u"Main");
  auto* ribbon = new THostRibbon(main);
  ribbon->SetParent(main);
  // The window must exist, since the test reads the text from the window itself and not from the
  // form's property.
  main->HandleNeeded();
  ribbon->SetDocumentName(u"Clip.mkv");
  char16_t text[256] = {};
  GetWindowText(main->Handle(), text, 256);
  // The form draws its own caption here: the title is still the document name before the form's text.
  ASSERT_FALSE(ribbon->ViewInfo()->SupportNonClientDrawing());
  EXPECT_EQ(String(u"Clip.mkv - Main"), String(text));
  EXPECT_EQ(String(u"Main"), main->OwnCaption());  // what the caption shows after the name
  ribbon->SetDocumentName(u"");
  GetWindowText(main->Handle(), text, 256);
  EXPECT_EQ(String(u"Main"), String(text));
  // a form that is not the main form keeps its text
  HostRibbon->SetDocumentName(u"Other.mkv");
  GetWindowText(HostForm->Handle(), text, 256);
  EXPECT_EQ(String(u"Form"), String(text));
  // The ribbon goes with the form that owns it, and the application is left without a main form
  // for the tests that follow.
  delete main;
}

TEST_F(RibbonFormFrame, AutoHidingRedrawsTheFrameAndAMinimizedTaskbarWindowKeepsItsRibbon) {
  SwitchOn();
  // A width of 280 is too small for the ribbon, which then hides itself.
  HostForm->SetBounds(100, 100, 280, 600);
  Pump();
  ASSERT_TRUE(HostRibbon->Hidden());
  Integer frames = 0;
  const TWndMethod old = HostForm->WindowProc();
  // Counts the frame paints on their way to the form and passes all messages on, so the form
  // behaves as before. The handler refers to locals of this test, so the old one is put back
  // before they go.
  HostForm->SetWindowProc([&](TMessage& AMessage) {
    if (AMessage.Msg == WM_NCPAINT) ++frames;
    old(AMessage);
  });
  // The layout finds the form too small and hides the ribbon again: the caption it drew goes at once.
  HostRibbon->SetHidden(false);
  // The layout decides about hiding, so it is run directly: it finds the width still at 280 and
  // undoes the SetHidden above.
  HostRibbon->ViewInfo()->Calculate();
  EXPECT_TRUE(HostRibbon->Hidden());
  EXPECT_GT(frames, 0);
  HostForm->SetWindowProc(old);

  HostForm->SetBounds(100, 100, 800, 600);
  Pump();
  ASSERT_FALSE(HostRibbon->Hidden());
  const LONG exStyle = GetWindowLong(HostForm->Handle(), GWL_EXSTYLE);
  for (bool taskbar : {true, false}) {
    SCOPED_TRACE(taskbar);
    // Sets or clears WS_EX_APPWINDOW, which gives a window its own taskbar button. The other style
    // bits stay as they were.
    SetWindowLong(HostForm->Handle(), GWL_EXSTYLE, taskbar ? exStyle | WS_EX_APPWINDOW : exStyle & ~WS_EX_APPWINDOW);
    HostForm->SetWindowState(wsMinimized);
    Pump();
    HostRibbon->ViewInfo()->Calculate();
    // Minimized with the taskbar style, the ribbon stays; without it, it is hidden. In both cases
    // it is back once the form is restored.
    EXPECT_EQ(!taskbar, HostRibbon->Hidden());
    HostForm->SetWindowState(wsNormal);
    Pump();
    HostRibbon->ViewInfo()->Calculate();
    EXPECT_FALSE(HostRibbon->Hidden());
  }
  SetWindowLong(HostForm->Handle(), GWL_EXSTYLE, exStyle);
}

TEST_F(RibbonFormFrame, TheApplicationButtonsChangesRedrawTheFrameItDrawsIn) {
  SwitchOn();
  Integer frames = 0;
  const TWndMethod old = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& AMessage) {
    if (AMessage.Msg == WM_NCPAINT) ++frames;
    old(AMessage);
  });
  // Turns the setting to whatever it is not, so there is a real change whatever the default is.
  HostRibbon->ApplicationButton()->SetStretchGlyph(!HostRibbon->ApplicationButton()->StretchGlyph());
  Pump();
  EXPECT_GT(frames, 0);
  HostForm->SetWindowProc(old);
}

// The frame shows the contexts' captions in the tab header font and the
// document name in its colour: every change of them draws it again.
TEST_F(RibbonFormFrame, FontChangesRedrawTheFrameTheyShowIn) {
  SwitchOn();
  Integer frames = 0;
  const TWndMethod old = HostForm->WindowProc();
  HostForm->SetWindowProc([&](TMessage& AMessage) {
    if (AMessage.Msg == WM_NCPAINT) ++frames;
    old(AMessage);
  });
  TzqRibbonFonts* fonts = HostRibbon->Fonts();
  // Each entry pairs a name for the failure trace with one change to carry out.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a font", [&] { fonts->TabHeader()->SetSize(fonts->TabHeader()->Size() + 2); }},
      {"the assigned fonts", [&] { fonts->SetAssignedFonts(TzqRibbonAssignedFonts{}); }},
      {"the document name colour", [&] { fonts->SetDocumentNameColor(clRed); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Paints left over from the previous step are handled before the counter is reset, so they
    // cannot pass for paints of this change.
    Pump();
    frames = 0;
    change();
    Pump();
    EXPECT_GT(frames, 0);
  }
  HostForm->SetWindowProc(old);
}

TEST_F(RibbonFormFrame, TheFormRemembersTheActiveControlForThePopup) {
  SwitchOn();
  auto* panel = new TPanel(HostForm);
  panel->SetParent(HostForm);
  panel->SetBounds(10, 200, 50, 20);
  panel->SetTabStop(true);
  HostForm->SetActiveControl(panel);
  // True makes the form note its active control, here the panel; false makes it forget the control
  // again.
  HostRibbon->SetFormActiveControlForPopup(true);
  EXPECT_EQ(panel, HostForm->RememberedActiveControl());
  HostRibbon->SetFormActiveControlForPopup(false);
  EXPECT_EQ(nullptr, HostForm->RememberedActiveControl());
}

TEST_F(RibbonFormFrame, HidingTheRibbonGivesTheFormItsPlainFrameBack) {
  SwitchOn();
  RECT ribbonClient{};
  GetClientRect(HostForm->Handle(), &ribbonClient);
  ASSERT_TRUE(HostRibbon->ViewInfo()->SupportNonClientDrawing());
  // Only the visibility changes. Support for drawing the frame stays switched on, so showing the
  // ribbon again brings the caption back without a second SwitchOn.
  HostRibbon->SetVisible(false);
  Pump();
  EXPECT_FALSE(HostRibbon->ViewInfo()->SupportNonClientDrawing());
  EXPECT_FALSE(HostForm->UsesRibbonCaption());
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ERROR, GetWindowRgn(HostForm->Handle(), region));
  RECT plain{};
  GetClientRect(HostForm->Handle(), &plain);
  EXPECT_LT(plain.Bottom, ribbonClient.Bottom);  // the standard caption came back
  HostRibbon->SetVisible(true);
  Pump();
  EXPECT_TRUE(HostRibbon->ViewInfo()->SupportNonClientDrawing());
  EXPECT_TRUE(HostForm->UsesRibbonCaption());
  EXPECT_EQ(COMPLEXREGION, GetWindowRgn(HostForm->Handle(), region));
  RECT again{};
  GetClientRect(HostForm->Handle(), &again);
  // Hiding and showing must end at exactly the first client size. RECT has no comparison of its
  // own, hence the TRects.
  EXPECT_EQ(TRect(ribbonClient), TRect(again));
  DeleteObject(region);
}

TEST_F(RibbonFormFrame, TheCaptionInEachSkinActiveAndInactive) {
  // The skins belong to this local list, while the ribbon outlives it. That is why the last line
  // moves the ribbon to the scheme named Blue before the list goes.
  std::vector<std::unique_ptr<TzqCustomRibbonSkin>> skins;
  skins.emplace_back(new TzqBlueRibbonSkin);
  skins.emplace_back(new TzqBlackRibbonSkin);
  skins.emplace_back(new TzqSilverRibbonSkin);
  skins.emplace_back(new TzqBlueRibbon2010Skin);
  skins.emplace_back(new TzqSilverRibbon2010Skin);
  skins.emplace_back(new TzqBlackRibbon2010Skin);
  for (auto& skin : skins) skin->InitializeSkin();
  HostForm->SetBounds(100, 100, 520, 300);
  HostRibbon->SetDocumentName(u"Clip.mkv");
  SwitchOn();
  Integer index = 0;
  for (auto& skin : skins) {
    HostRibbon->SetColorScheme(skin.get());
    for (bool active : {true, false}) {
      // Sent directly, so the form draws itself active or inactive without another window having
      // to take the focus.
      SendMessage(HostForm->Handle(), WM_NCACTIVATE, active, 0);
      // Paints frame, client and child windows at once, so the picture saved below is up to date.
      RedrawWindow(HostForm->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Pump();
      EXPECT_EQ(active, HostForm->FormData().Active);
      // The number is the skin's place in the list: ribbon-form-skin0-active.png is the first blue
      // skin, ribbon-form-skin5-inactive.png the black 2010 one.
      const std::string name = "ribbon-form-skin" + std::to_string(index) + (active ? "-active" : "-inactive");
      EXPECT_TRUE(qvHeadless::Driver().SaveToPng(HostForm->Handle(), name + ".png"));
    }
    ++index;
  }
  HostRibbon->SetColorSchemeName(u"Blue");
}

}  // namespace
