// The ribbon with its window on a shown form: update locking, hiding with the
// form's size, its buffered paint, the fades of its tabs and buttons on the
// driven clock, and the MDI buttons of a maximized child.

#include <gtest/gtest.h>

#include <vector>

#include "../skins/UxThemeFake.h"
#include "RibbonModelTestUtil.h"
#include "core/Clock.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinText.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqFading.h"

namespace {

// A main form's manager whose MDI client reports a given window as its
// active child: the platform has no MDI client of its own.
class TRibbonWindowTestMDIManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  HWND ActiveMDIChild() const override { return Child; }
  HWND Child = nullptr;
};

// A ribbon form's caption, as far as the ribbon asks it.
class TRibbonWindowTestCaption : public IzqRibbonFormCaptionInfo {
 public:
  bool IsNonClientDrawingOn() override { return true; }
  bool IsGlass() override { return true; }
  bool IsActive() override { return true; }
  Integer GetCaptionHeight() override { return 30; }
  TRect GetTextBounds() override { return {60, 0, 500, 30}; }
  TRect GetSysMenuIconBounds() override { return {}; }
  String GetFormText() override { return u"Converter"; }
  bool HasStatusBar() override { return false; }
  void CalculateCaption() override {}
};

class RibbonWindow : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    qvClock::Drive(true);
    Form->SetBounds(0, 0, 640, 480);
    Ribbon->SetColorSchemeName(u"Blue");
    Ribbon->Fonts()->TabHeader()->SetHeight(-11);
    Home = Tab(u"Home");
    View = Tab(u"View");
    Form->Show();
    Pump();
    ASSERT_TRUE(Ribbon->HandleAllocated());
  }
  void TearDown() override {
    if (TzqFader* fader = zqFading::GetFader()) {
      fader->Clear();
      fader->SetState(fasDefault);
    }
    TRibbonModelTest::TearDown();
    qvClock::Drive(false);
  }
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Ticks of the fader's 10 ms timer until AObject's fade ends (at most a second).
  static bool FadesOut(TObject* AObject) {
    TzqFader* fader = zqFading::GetFader();
    for (int i = 0; i < 100 && fader->Contains(AObject); ++i) {
      qvClock::Advance(10'000);
      Pump();
    }
    return !fader->Contains(AObject);
  }
  TzqRibbonViewInfo* VI() { return Ribbon->ViewInfo(); }
  uint32_t ScreenPixel(HWND AWnd, Integer X, Integer Y) {
    const THeadlessDriver::TSurface* s = qvHeadless::Driver().SurfaceOf(AWnd);
    return s->Pixels[size_t(Y) * size_t(s->Rect.Width()) + size_t(X)] & 0xFFFFFF;
  }

  TzqRibbonTab* Home = nullptr;
  TzqRibbonTab* View = nullptr;
};

TEST_F(RibbonWindow, NestedUpdatesRecalculateOnceAtTheLastEnd) {
  const Integer before = VI()->CalculateCount();
  Ribbon->BeginUpdate();
  Ribbon->BeginUpdate();
  Tab(u"Insert");
  Ribbon->SetShowTabGroups(false);
  Ribbon->EndUpdate();
  EXPECT_EQ(before, VI()->CalculateCount());
  Ribbon->EndUpdate();
  EXPECT_EQ(before + 1, VI()->CalculateCount());
  EXPECT_EQ(3, VI()->TabsViewInfo()->Count());
  EXPECT_EQ(25, Ribbon->Height());
}

// A new skin shows at once and whole: the form draws nothing while the
// ribbon and its bars change skin, then repaints once with its children.
TEST_F(RibbonWindow, ASkinChangeSuspendsTheFormsDrawingAndRepaintsItAtOnce) {
  struct TWatcher : TObject {
    HWND Form = nullptr;
    std::vector<bool> Drawing;
    void Handle(TObject*, const void*) { Drawing.push_back(IsWindowVisible(Form) != FALSE); }
  } watcher;
  watcher.Form = Form->Handle();
  Ribbon->ColorSchemeHandlers()->Add(TcxEventHandler(&watcher, &TWatcher::Handle));
  Pump();
  ASSERT_FALSE(GetUpdateRect(Ribbon->Handle(), nullptr, FALSE));
  Ribbon->SetColorSchemeName(u"Black");
  EXPECT_EQ(std::vector<bool>{false}, watcher.Drawing);
  EXPECT_TRUE(IsWindowVisible(Form->Handle()));
  // painted already, not left to the message queue
  EXPECT_FALSE(GetUpdateRect(Ribbon->Handle(), nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(Form->Handle(), nullptr, FALSE));
  // a form not shown is left as it is
  Form->Hide();
  Ribbon->SetColorSchemeName(u"Blue");
  EXPECT_EQ((std::vector<bool>{false, false}), watcher.Drawing);
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
  Ribbon->ColorSchemeHandlers()->Remove(TcxEventHandler(&watcher, &TWatcher::Handle));
}

// A layout whose tab row is made of its own tab view infos.
class TMarkedTabViewInfo : public TzqRibbonTabViewInfo {
 public:
  using TzqRibbonTabViewInfo::TzqRibbonTabViewInfo;
};

class TMarkedTabsRibbonViewInfo : public TzqRibbonViewInfo {
 public:
  using TzqRibbonViewInfo::TzqRibbonViewInfo;
  TzqRibbonTabViewInfoFactory GetTabViewInfoClass() const override {
    return [](TzqRibbonTab* ATab) -> TzqRibbonTabViewInfo* { return new TMarkedTabViewInfo(ATab); };
  }
};

TEST_F(RibbonWindow, TheTabRowIsMadeOfTheViewInfoClassTheLayoutGives) {
  ASSERT_EQ(2, VI()->TabsViewInfo()->Count());
  EXPECT_EQ(nullptr, dynamic_cast<TMarkedTabViewInfo*>(VI()->TabsViewInfo()->GetTabViewInfo(0)));
  TMarkedTabsRibbonViewInfo layout(Ribbon);
  layout.TabsViewInfo()->UpdateTabList();
  ASSERT_EQ(2, layout.TabsViewInfo()->Count());
  for (Integer i = 0; i < 2; ++i) {
    EXPECT_NE(nullptr, dynamic_cast<TMarkedTabViewInfo*>(layout.TabsViewInfo()->GetTabViewInfo(i)));
    EXPECT_EQ(i == 0 ? Home : View, layout.TabsViewInfo()->GetTabViewInfo(i)->Tab());
  }
}

TEST_F(RibbonWindow, TheQuickAccessToolbarsDockShowsWithItAtItsPlace) {
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  TzqBar* qat = Bar(u"QAT");
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  Ribbon->Changed();
  ASSERT_TRUE(VI()->IsQATVisible());
  EXPECT_TRUE(dock->HandleAllocated());
  EXPECT_TRUE(dock->Visible());
  // Its height is its own until the toolbar's bar control measures itself.
  EXPECT_EQ(VI()->GetQATDockControlBounds().TopLeft(), dock->BoundsRect().TopLeft());
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Ribbon->Changed();
  EXPECT_EQ(VI()->GetQATDockControlBounds().TopLeft(), dock->BoundsRect().TopLeft());
  EXPECT_EQ(VI()->QuickAccessToolbarBounds().Bottom, Ribbon->Height());
  Ribbon->QuickAccessToolbar()->SetVisible(false);
  Ribbon->Changed();
  EXPECT_FALSE(dock->Visible());
}

TEST_F(RibbonWindow, AShownTabScrollsIntoViewAndAHiddenOneInvalidatesNothing) {
  for (const char16_t* caption : {u"Insert", u"Design", u"Layout", u"Review", u"Convert", u"Settings", u"Audio",
                                  u"Video", u"Subtitles", u"Queue", u"Presets", u"Help"})
    Tab(caption);
  SetWindowPos(Form->Handle(), nullptr, 0, 0, 320, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  TzqRibbonTabsViewInfo* tabs = VI()->TabsViewInfo();
  ASSERT_TRUE(tabs->ScrollButtons().Contains(rsbRight));
  TzqRibbonTab* last = Ribbon->Tabs()->Items(Ribbon->Tabs()->Count() - 1);
  ASSERT_GT(last->GetViewInfo()->Bounds().Right, tabs->Bounds().Right);
  last->MakeVisible();
  EXPECT_LE(last->GetViewInfo()->Bounds().Right, tabs->Bounds().Right);
  EXPECT_EQ(tabs->ScrollWidth(), tabs->ScrollPosition());
  // At the end only the left scroll button shows, and repaints on its own.
  ASSERT_EQ(TzqRibbonScrollButtons{rsbLeft}, tabs->ScrollButtons());
  ValidateRect(Ribbon->Handle(), nullptr);
  tabs->InvalidateScrollButtons();
  RECT scroll{};
  ASSERT_TRUE(GetUpdateRect(Ribbon->Handle(), &scroll, false));
  EXPECT_EQ(tabs->GetScrollButtonBounds(rsbLeft), scroll);

  last->SetVisible(false);
  Ribbon->Changed();
  EXPECT_EQ(nullptr, last->GetViewInfo());
  ValidateRect(Ribbon->Handle(), nullptr);
  last->Invalidate();
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(Ribbon->Handle(), &update, false));
  // A header in view repaints.
  Ribbon->Tabs()->Items(Ribbon->Tabs()->Count() - 2)->Invalidate();
  EXPECT_TRUE(GetUpdateRect(Ribbon->Handle(), &update, false));
}

TEST_F(RibbonWindow, OnGlassAMaximizedFormBeforeWindows7ShowsPlainWhiteTextElseItGlows) {
  TRibbonWindowTestCaption caption;
  VI()->SetFormCaptionInfo(&caption);
  Ribbon->Changed();
  ASSERT_TRUE(VI()->UseGlass());
  const bool win7 = zqCore::IsWin7;
  TUxThemeFake theme;
  struct Case {
    bool Maximized, Win7, Glows;
  };
  for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.Maximized << c.Win7);
    ShowWindow(Form->Handle(), c.Maximized ? SW_MAXIMIZE : SW_RESTORE);
    zqCore::IsWin7 = c.Win7;
    theme.Calls.clear();
    TTestCanvas canvas(300, 30, RGB(0, 0, 0));
    TCanvas tc;
    tc.SetHandle(canvas.DC);
    TcxCanvas cx(&tc);
    cx.SetFont(VI()->GetFormCaptionFont(true));
    Ribbon->Painter()->DrawRibbonGlassFormCaptionText(&cx, TRect{0, 0, 300, 30}, u"clip", u" - Converter", true);
    tc.SetHandle(nullptr);
    bool white = false;
    for (int x = 0; x < 300 && !white; ++x)
      for (int y = 0; y < 30 && !white; ++y) white = GetPixel(canvas.DC, x, y) == RGB(255, 255, 255);
    EXPECT_EQ(!c.Glows, white);
    ASSERT_EQ(c.Glows ? 1u : 0u, theme.Calls.size());
    if (c.Glows) {
      EXPECT_EQ(10, theme.Calls[0].GlowSize);
      EXPECT_EQ(u"clip - Converter", theme.Calls[0].Text);
      EXPECT_EQ(unsigned(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS), theme.Calls[0].Flags);
    }
  }
  zqCore::IsWin7 = win7;
  ShowWindow(Form->Handle(), SW_RESTORE);
  VI()->SetFormCaptionInfo(nullptr);
}

TEST_F(RibbonWindow, ResizingTheFormHidesAndShowsTheRibbon) {
  const Integer shown = Ribbon->Height();
  ASSERT_GT(shown, 24);
  // As the user drags the frame: the window manager resizes the form's window.
  SetWindowPos(Form->Handle(), nullptr, 0, 0, 280, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_TRUE(Ribbon->Hidden());
  EXPECT_EQ(0, Ribbon->Height());
  SetWindowPos(Form->Handle(), nullptr, 0, 0, 600, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_FALSE(Ribbon->Hidden());
  EXPECT_EQ(shown, Ribbon->Height());
  EXPECT_EQ(Form->ClientWidth() - 6, VI()->TabsBounds().Right);
  // CheckHide asks again without a new size.
  Form->SetBounds(0, 0, 600, 200);
  Ribbon->CheckHide();
  EXPECT_TRUE(Ribbon->Hidden());
}

TEST_F(RibbonWindow, ItsWindowClassRedrawsNothingOnResizeAndItPaintsBuffered) {
  const ULONG_PTR style = GetClassLongPtr(Ribbon->Handle(), GCL_STYLE);
  EXPECT_EQ(0u, style & (CS_HREDRAW | CS_VREDRAW));
  // A repaint of part of it through the window manager: the tab row as the
  // skin draws it, nothing left unpainted.
  const TRect tab = Home->GetViewInfo()->Bounds();
  ::InvalidateRect(Ribbon->Handle(), nullptr, true);
  UpdateWindow(Ribbon->Handle());
  const COLORREF before = ScreenPixel(Form->Handle(), tab.Left + 2, tab.Top + 3);
  RECT part{tab.Left, tab.Top, tab.Right, tab.Bottom};
  ::InvalidateRect(Ribbon->Handle(), &part, true);
  UpdateWindow(Ribbon->Handle());
  EXPECT_EQ(before, ScreenPixel(Form->Handle(), tab.Left + 2, tab.Top + 3));
  // In a skin of the program's own sheets, for a person to look at.
  TzqBlueRibbon2010Skin skin;
  skin.InitializeSkin();
  Ribbon->SetColorScheme(&skin);
  Ribbon->ApplicationButton()->SetText(u"File");
  Ribbon->OnHelpButtonClick = [](TzqCustomRibbon*) {};
  Ribbon->Changed();
  UpdateWindow(Form->Handle());
  Pump();
  EXPECT_NE(ScreenPixel(Form->Handle(), 4, Ribbon->Height() - 2), ScreenPixel(Form->Handle(), 4, Ribbon->Height() + 40))
      << "the groups area is the ribbon's, the form below it is not";
  qvTest::SaveScreenToPng(qvHeadless::Driver(), TRect{0, 0, 640, 200}, {Form->Handle()}, "RibbonOnItsForm.png");
  Ribbon->SetColorSchemeName(u"Blue");
}

TEST_F(RibbonWindow, TabsButtonsAndTheApplicationButtonFadeOnTheDrivenClock) {
  TzqFader* fader = zqFading::GetFader();
  ASSERT_NE(nullptr, fader);
  fader->SetState(fasEnabled);
  ASSERT_TRUE(Ribbon->IsFadingAvailable());

  // A tab under the mouse fades in, the one it leaves fades out.
  Ribbon->SetHighlightedTab(View);
  EXPECT_TRUE(fader->Contains(View));
  Ribbon->SetHighlightedTab(Home);
  EXPECT_TRUE(fader->Contains(View));
  EXPECT_TRUE(fader->Contains(Home));
  EXPECT_TRUE(FadesOut(Home));
  EXPECT_FALSE(fader->Contains(View));

  // The help button in the tab row.
  Ribbon->OnHelpButtonClick = [](TzqCustomRibbon*) {};
  Ribbon->Changed();
  TzqRibbonTabsAreaButtonsViewInfo* buttons = VI()->TabsAreaButtonsViewInfo();
  ASSERT_EQ(1, buttons->Count());
  TzqRibbonTabsAreaButtonViewInfo* help = buttons->GetItem(0);
  buttons->SetHotButton(help);
  EXPECT_EQ(cxbsHot, help->State());
  EXPECT_TRUE(fader->Contains(help));
  EXPECT_TRUE(FadesOut(help));
  buttons->SetHotButton(nullptr);
  EXPECT_TRUE(fader->Contains(help));
  EXPECT_TRUE(FadesOut(help));

  // The application button, shown once a toolbar stands above the tabs.
  TzqBar* qat = Bar(u"QAT");
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);
  Ribbon->Changed();
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  button->SetIsHot(true);
  EXPECT_TRUE(fader->Contains(button));
  EXPECT_TRUE(FadesOut(button));
  // Pressed, it does not fade.
  button->SetIsPressed(true);
  button->SetIsHot(false);
  EXPECT_FALSE(fader->Contains(button));
  button->SetIsPressed(false);

  // With fading off nothing fades.
  Ribbon->SetFading(false);
  Ribbon->SetHighlightedTab(View);
  EXPECT_FALSE(fader->Contains(View));
  EXPECT_EQ(0, fader->List()->Count());
}

TEST_F(RibbonWindow, AMaximizedChildGetsMDIButtonsThatCommandIt) {
  // One manager to a form: the MDI one lives on a form of its own.
  TForm host(nullptr);
  auto* manager = new TRibbonWindowTestMDIManager(&host);
  auto* child = new TForm(nullptr);
  child->SetBounds(20, 20, 300, 200);
  std::vector<UINT> commands;
  TWndMethod childProc = child->WindowProc();
  child->SetWindowProc(TWndMethod([&](TMessage& m) {
    if (m.Msg == WM_SYSCOMMAND) {
      commands.push_back(UINT(m.WParam & 0xFFF0));
      return;
    }
    childProc(m);
  }));
  child->HandleNeeded();
  ShowWindow(child->Handle(), SW_SHOWMAXIMIZED);
  manager->Child = child->Handle();
  manager->CheckMDIState();
  ASSERT_TRUE(manager->IsMDIMaximized());
  Ribbon->SetBarManager(manager);
  ASSERT_TRUE(VI()->HasMDIButtons());
  TzqRibbonTabsAreaButtonsViewInfo* buttons = VI()->TabsAreaButtonsViewInfo();
  ASSERT_EQ(3, buttons->Count());
  const TzqRibbonHitTest hits[] = {rhtMDIMinimizeButton, rhtMDIRestoreButton, rhtMDICloseButton};
  for (Integer i = 0; i < 3; ++i) {
    TzqRibbonTabsAreaButtonViewInfo* b = buttons->GetItem(i);
    TzqRibbonHitInfo hit;
    VI()->GetHitInfo(b->Bounds().Left + 2, b->Bounds().Top + 2, hit);
    EXPECT_EQ(hits[i], hit.HitTest);
    EXPECT_TRUE(b->Enabled());
  }
  // The tabs end before the buttons; the last tab may show a separator.
  EXPECT_EQ(buttons->GetItem(0)->Bounds().Left - 1, VI()->TabsBounds().Right);

  buttons->GetItem(1)->Click();
  EXPECT_EQ(std::vector<UINT>{SC_RESTORE}, commands);

  // A grayed close command disables the close button, which then does nothing.
  EnableMenuItem(GetSystemMenu(child->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  Ribbon->Changed();
  TzqRibbonTabsAreaButtonViewInfo* close = buttons->GetItem(2);
  EXPECT_FALSE(close->Enabled());
  EXPECT_EQ(cxbsDisabled, close->State());
  EXPECT_TRUE(buttons->GetItem(0)->Enabled());
  close->Click();
  EXPECT_EQ(std::vector<UINT>{SC_RESTORE}, commands);

  // Restored, the child takes its buttons with it.
  ShowWindow(child->Handle(), SW_RESTORE);
  manager->CheckMDIState();
  Ribbon->Changed();
  EXPECT_EQ(0, buttons->Count());
  Ribbon->SetBarManager(Manager);
  child->SetWindowProc(childProc);
  delete child;
}

}  // namespace
