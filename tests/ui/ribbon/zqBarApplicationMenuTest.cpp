// The application menu: its extra pane model, the shown and pinned entries,
// its measures and buttons row, and the menu opened from a ribbon's
// application button on a shown form, driven through the headless driver.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RibbonModelTestUtil.h"
#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "framework/Menus.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqBarApplicationMenu.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonStatusBar.h"
#include "ui/ribbon/zqRibbonBarPainter.h"

namespace {

class ApplicationMenu : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    zqBarApplicationMenu::RegisterUnit();
    qvClock::Drive(true);
    Drv = &qvHeadless::Driver();
    Manager->SetMenuAnimations(maNone);
    Form->SetBounds(20, 20, 640, 420);
    Ribbon->SetColorSchemeName(u"Blue");
    Tab(u"Home");
    Menu = new TzqBarApplicationMenu(Form);
    Menu->SetName(u"AppMenu");
    Ribbon->ApplicationButton()->SetMenu(Menu);
    Form->Show();
    Pump();
    Scripts = AllocateHWnd(TWndMethod([this](TMessage& m) {
      if (m.Msg == WM_APP && !Steps.empty()) {
        auto step = Steps.front();
        Steps.erase(Steps.begin());
        step();
      } else {
        m.Result = DefWindowProc(Scripts, m.Msg, m.WParam, m.LParam);
      }
    }));
  }
  void TearDown() override {
    DeallocateHWnd(Scripts);
    zqBarApplicationMenu::UnregisterUnit();
    TRibbonModelTest::TearDown();
    qvClock::Drive(false);
  }
  static void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Runs AStep when the message loop that runs then reads it.
  void Later(std::function<void()> AStep) {
    Steps.push_back(std::move(AStep));
    PostMessage(Scripts, WM_APP, 0, 0);
  }
  TzqBarButton* Command(const char16_t* ACaption, TzqBarItemLinks* ALinks) {
    auto* b = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    b->SetCaption(ACaption);
    b->SetOnClick([this, b](TObject*) { Log.push_back(StringToUTF8(b->Caption())); });
    if (ALinks) ALinks->Add(b);
    return b;
  }
  TzqBarExtraPaneItem* Entry(const char16_t* AText, bool APin = false, const char16_t* ADisplay = u"") {
    TzqBarExtraPaneItem* e = Menu->ExtraPaneItems()->Add();
    e->SetText(AText);
    e->SetDisplayText(ADisplay);
    e->SetPin(APin);
    return e;
  }
  void FillMenu() {
    Command(u"New", Menu->ItemLinks());
    Command(u"Open...", Menu->ItemLinks());
    Command(u"Save", Menu->ItemLinks());
    Command(u"Close", Menu->ItemLinks());
    for (const char16_t* c : {u"Convert", u"Queue", u"Presets", u"Print", u"Send", u"Properties"})
      Command(c, Menu->ItemLinks());
    Menu->Buttons()->Add()->SetItem(Command(u"Options", nullptr));
    Menu->Buttons()->Add()->SetItem(Command(u"Exit", nullptr));
    Entry(u"/home/me/clips/holiday.mkv");
    Entry(u"/home/me/clips/party.avi", true);
    Entry(u"/home/me/clips/wedding.mp4");
  }
  TzqBarApplicationMenuControl* Window() { return dynamic_cast<TzqBarApplicationMenuControl*>(Menu->SubMenuControl()); }
  // The menu opened through the ribbon; AInside runs while it is open.
  bool OpenThroughRibbon(std::function<void()> AInside) {
    bool ran = false;
    Later([this, AInside, &ran] {
      ran = true;
      AInside();
      if (Window()) Window()->HideAll(bcrCancel);
    });
    bool opened = Ribbon->ApplicationMenuPopup();
    EXPECT_TRUE(ran);
    Steps.clear();
    return opened;
  }
  void Click(const TPoint& P) {
    Drv->MoveMouse(P.X, P.Y);
    Pump();
    Drv->PressButton(mbLeft);
    Pump();
    Drv->ReleaseButton(mbLeft);
    Pump();
  }
  TPoint ScreenCentre(TWinControl* AControl, const TRect& R) {
    return AControl->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }

  // What the display shows at a client point of a window.
  uint32_t PixelAt(TWinControl* AControl, const TPoint& P) {
    const TPoint at = AControl->ClientToScreen(P);
    HWND top = GetAncestor(AControl->Handle(), GA_ROOT);
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(top);
    if (!s || at.X < s->Rect.Left || at.Y < s->Rect.Top || at.X >= s->Rect.Right || at.Y >= s->Rect.Bottom)
      return 0xFFFFFFFF;
    return s->Pixels[size_t(at.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(at.X - s->Rect.Left)] & 0xFFFFFF;
  }
  template <typename F>
  Integer CountPixels(TWinControl* AControl, const TRect& R, F AMatch) {
    Integer n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += AMatch(PixelAt(AControl, TPoint{x, y})) ? 1 : 0;
    return n;
  }
  static uint32_t Rgb(TColor AColor) {
    COLORREF c = ColorToRGB(AColor);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }

  THeadlessDriver* Drv = nullptr;
  TzqBarApplicationMenu* Menu = nullptr;
  HWND Scripts = nullptr;
  std::vector<std::function<void()>> Steps;
  std::vector<std::string> Log;
};

// ---- the pane model ----

TEST_F(ApplicationMenu, PaneModelStoresOnlyWhatDiffersAndIgnoresNegativeSizes) {
  TzqBarApplicationMenuExtraPane* pane = Menu->ExtraPane();
  EXPECT_EQ(u"Recent Documents", pane->Header());
  const TPropInfo* header = GetPropInfo(pane, u"Header");
  const TPropInfo* ratio = GetPropInfo(pane, u"WidthRatio");
  ASSERT_TRUE(header && ratio);
  EXPECT_FALSE(header->Stored(pane));
  EXPECT_FALSE(ratio->Stored(pane));
  pane->SetHeader(u"Recent Clips");
  pane->SetWidthRatio(3);
  EXPECT_TRUE(header->Stored(pane));
  EXPECT_TRUE(ratio->Stored(pane));
  pane->SetHeader(u"Recent Documents");
  EXPECT_FALSE(header->Stored(pane));

  pane->SetSize(4);
  pane->SetSize(-1);
  pane->SetWidthRatio(-2);
  EXPECT_EQ(4, pane->Size());
  EXPECT_EQ(3.0, pane->WidthRatio());

  Entry(u"/a/b.mkv");
  Entry(u"/a/c.mkv");
  EXPECT_EQ(1, Menu->ExtraPaneItems()->IndexOf(u"/a/c.mkv"));
  EXPECT_EQ(-1, Menu->ExtraPaneItems()->IndexOf(u"/A/C.MKV"));
  // The list item is the menu's own, never one of the manager's items.
  EXPECT_EQ(-1, Manager->ItemList()->IndexOf(pane->ListItem()));
}

TEST_F(ApplicationMenu, EntriesThatDoNotFitAreDroppedFromTheEndUnlessPinned) {
  struct Case {
    std::vector<bool> pins;
    Integer fit;
    std::vector<Integer> shown;
  } cases[] = {
      {{false, true, false, false, true}, 3, {0, 1, 4}},
      {{true, true, true, true}, 2, {0, 1, 2, 3}},
      {{false, false, false}, 5, {0, 1, 2}},
      {{false, false, false}, 0, {}},
  };
  TzqBarExtraPaneListItem* list = Menu->ExtraPane()->ListItem();
  for (const Case& c : cases) {
    Menu->ExtraPaneItems()->Clear();
    list->Items()->Clear();
    for (size_t i = 0; i < c.pins.size(); ++i) {
      TzqBarExtraPaneItem* e = Entry(u"/x", c.pins[i]);
      list->Items()->AddObject(e->Text(), e);
    }
    EXPECT_EQ(c.shown, list->ShownEntries(c.fit)) << "fit " << c.fit;
  }
  // Without pinning every entry shows.
  list->SetAllowPinItems(false);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), list->ShownEntries(0));
}

TEST_F(ApplicationMenu, TheEntriesShowUnderAnEmptyHeaderAndTheHeaderAloneShowsTheList) {
  FillMenu();
  Menu->ExtraPane()->SetHeader(u"");
  Integer shown = -1;
  EXPECT_TRUE(OpenThroughRibbon([&] {
    ASSERT_TRUE(Window() && Window()->HasExtraPane());
    shown = Window()->ExtraPaneBar()->BarControl()->ItemLinks()->VisibleItemCount();
  }));
  EXPECT_EQ(3, shown);
  // Without entries the header alone keeps the list shown.
  TzqBarExtraPaneListItem* list = Menu->ExtraPane()->ListItem();
  list->Items()->Clear();
  Menu->ExtraPane()->SetHeader(u"Recent Clips");
  EXPECT_TRUE(list->HasVisibleContent());
}

TEST_F(ApplicationMenu, EntryCaptionComesFromDisplayTextTheEventOrTheFileName) {
  TzqBarExtraPaneListItem* list = Menu->ExtraPane()->ListItem();
  const char16_t* path = u"/home/me/clips/holiday.part1.mkv";
  TzqBarExtraPaneItem* plain = Entry(path);
  TzqBarExtraPaneItem* named = Entry(path, false, u"Holiday");
  TzqBarExtraPaneItem* asked = Entry(u"/x/asked.avi");
  for (TzqBarExtraPaneItem* e : {plain, named, asked}) list->Items()->AddObject(e->Text(), e);
  Menu->ExtraPane()->SetOnGetItemDisplayText([](TObject*, Integer AIndex, String& AText) {
    if (AIndex == 2) AText = u"From the event";
  });
  EXPECT_EQ(u"holiday.part1", list->GetEntryCaption(0));
  EXPECT_EQ(u"Holiday", list->GetEntryCaption(1));
  EXPECT_EQ(u"From the event", list->GetEntryCaption(2));
  EXPECT_EQ(String(path), list->GetEntryHint(0));
}

// ---- the menu window ----

TEST_F(ApplicationMenu, MeasuresPaneWidthMinimumWidthAndButtonsRow) {
  FillMenu();
  bool checked = false;
  EXPECT_TRUE(OpenThroughRibbon([&] {
    TzqBarApplicationMenuControl* w = Window();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->HasExtraPane());
    checked = true;
    // Size 0: the pane is WidthRatio times the items column.
    EXPECT_EQ(500, w->GetExtraPaneWidth(200));
    EXPECT_EQ(w->ExtraPaneRect().Width(), w->ExtraPaneSize());
    EXPECT_EQ(w->ItemsRect().Right, w->ExtraPaneRect().Left);
    EXPECT_GE(w->Width(), 240);
    TRect pane;
    ASSERT_TRUE(w->GetSidePaneRect(pane));
    EXPECT_EQ(w->ClientToScreen(w->ExtraPaneRect().TopLeft()), pane.TopLeft());
    // Both buttons right-aligned in the row, 6 pixels apart.
    TzqBarItemLinks* buttons = w->ButtonLinks();
    ASSERT_EQ(2, buttons->VisibleItemCount());
    TRect options = buttons->VisibleItems(0)->ItemRect(), exit = buttons->VisibleItems(1)->ItemRect();
    EXPECT_EQ(w->ButtonsRect().Right, exit.Right);
    EXPECT_EQ(options.Right + 6, exit.Left);
    // The pane shows its entries as buttons of its toolbar.
    ASSERT_TRUE(w->ExtraPaneBar()->BarControl());
    EXPECT_STREQ("TzqBarExtraPaneControl", StringToUTF8(w->ExtraPaneBar()->BarControl()->ClassName()).c_str());
    EXPECT_GE(w->ExtraPaneFittingCount(), 3);
    EXPECT_EQ(3, w->ExtraPaneBar()->BarControl()->ItemLinks()->VisibleItemCount());
  }));
  EXPECT_TRUE(checked);

  // A pane of 4 item heights follows the text size; an invisible pane has no width.
  Menu->ExtraPane()->SetSize(4);
  OpenThroughRibbon([&] {
    TzqBarApplicationMenuControl* w = Window();
    TzqBarPainter* painter = w->GetPainter();
    EXPECT_EQ(Integer(std::lround(4.0 * w->TextSize() / painter->SubMenuControlNormalItemHeight())),
              w->GetExtraPaneWidth(200));
  });
  Menu->ExtraPane()->SetVisible(false);
  Menu->Buttons()->Clear();
  Menu->ItemLinks()->Clear();
  OpenThroughRibbon([&] {
    TzqBarApplicationMenuControl* w = Window();
    EXPECT_FALSE(w->HasExtraPane());
    EXPECT_EQ(0, w->GetExtraPaneWidth(200));
    EXPECT_EQ(0, w->ButtonLinks()->Count());
    EXPECT_GE(w->Width(), 240);
  });
}

TEST_F(ApplicationMenu, ButtonsThatDoNotFitTheRowAreNotShown) {
  FillMenu();
  TzqBarApplicationMenuButton* wide = Menu->Buttons()->Add();
  wide->SetItem(Command(u"Wide", nullptr));
  wide->SetWidth(5000);
  // The buttons' items are the menu's own, never the manager's.
  EXPECT_EQ(-1, Manager->ItemList()->IndexOf(wide->InternalItem()));
  EXPECT_EQ(u"Wide", wide->InternalItem()->Caption());
  OpenThroughRibbon([&] {
    TzqBarApplicationMenuControl* w = Window();
    TzqBarItemLinks* buttons = w->ButtonLinks();
    ASSERT_EQ(3, buttons->VisibleItemCount());
    EXPECT_EQ(0, buttons->VisibleItems(2)->ItemRect().Width());
    EXPECT_EQ(w->ButtonsRect().Right, buttons->VisibleItems(1)->ItemRect().Right);
    EXPECT_FALSE(w->ViewInfo()->IsItemControlVisible(buttons->VisibleItems(2)->Control()));
    EXPECT_TRUE(w->ViewInfo()->IsItemControlVisible(buttons->VisibleItems(1)->Control()));
    // Only the buttons the row shows count as shown.
    EXPECT_EQ(2, buttons->RealVisibleItemCount());
  });
  // The hidden button's underlined letter reaches nothing.
  wide->Item()->SetCaption(u"&Wide");
  OpenThroughRibbon([&] {
    Drv->PressKey(uint8_t('W'));
    Pump();
  });
  EXPECT_TRUE(Log.empty());
}

TEST_F(ApplicationMenu, RibbonButtonOpensTheMenuPressedAndCommandsRun) {
  FillMenu();
  TzqRibbonApplicationButtonViewInfo* button = Ribbon->ViewInfo()->ApplicationButtonViewInfo();
  bool seen = false;
  const Integer before = Ribbon->ViewInfo()->CalculateCount();
  Integer inside = 0;
  Later([&] {
    // The menu covers the groups: the ribbon is laid out again on opening ...
    inside = Ribbon->ViewInfo()->CalculateCount();
    EXPECT_GT(inside, before);
    TzqBarApplicationMenuControl* w = Window();
    ASSERT_TRUE(w && IsWindowVisible(w->Handle()));
    seen = true;
    EXPECT_EQ(absPressed, button->State());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(Ribbon->InternalState().Contains(risAppMenuActive));
    // Drawn with the ribbon's skinned painter.
    EXPECT_EQ(static_cast<TzqBarPainter*>(Ribbon->GroupsPainter()), w->GetPainter());
    // The menu's top lies under the application button.
    TPoint origin = Menu->GetOrigin(true);
    TRect b = button->Bounds();
    EXPECT_EQ(Ribbon->ClientToScreen(TPoint{b.Left, (b.Top + b.Bottom) / 2}).Y, origin.Y);
    // A click on an item of the column runs its command and closes the menu.
    Click(ScreenCentre(w, Menu->ItemLinks()->Items(1)->ItemRect()));
  });
  EXPECT_TRUE(Ribbon->ApplicationMenuPopup());
  EXPECT_TRUE(seen);
  // ... and on closing.
  EXPECT_GT(Ribbon->ViewInfo()->CalculateCount(), inside);
  EXPECT_EQ(std::vector<std::string>{"Open..."}, Log);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_FALSE(Ribbon->InternalState().Contains(risAppMenuActive));
  EXPECT_EQ(nullptr, Menu->SubMenuControl());
}

// In the 2010 style the button stands in the tabs row and the menu's header
// is as high as the row: the menu starts at the row's top, covering the tab
// captions instead of cutting them in half.
// The 2010 button is a tab of the tabs row: the menu opens under the row,
// which stays in sight while the menu is open.
TEST_F(ApplicationMenu, In2010StyleTheMenuOpensUnderTheTabsRow) {
  FillMenu();
  Ribbon->SetStyle(rs2010);
  Pump();
  TzqRibbonApplicationButtonViewInfo* button = Ribbon->ViewInfo()->ApplicationButtonViewInfo();
  const TRect tabs = Ribbon->ViewInfo()->TabsBounds();
  ASSERT_GE(button->Bounds().Top, tabs.Top) << "the button is in the tabs row";
  bool seen = false;
  Later([&] {
    seen = Window() != nullptr;
    const TPoint origin = Menu->GetOrigin(true);
    const TRect b = button->Bounds();
    EXPECT_GE(origin.Y, Ribbon->ClientToScreen(TPoint{0, b.Bottom}).Y);
    EXPECT_EQ(origin.Y, Ribbon->ClientToScreen(TPoint{0, tabs.Bottom}).Y);
    if (Window()) Window()->HideAll(bcrCancel);
  });
  Ribbon->ApplicationMenuPopup();
  EXPECT_TRUE(seen);
}

// A ribbon freed while its menu is open (a message handled in the menu's
// loop frees it) closes the menu: nothing stays open for a ribbon gone.
TEST_F(ApplicationMenu, FreeingTheRibbonClosesItsOpenMenu) {
  FillMenu();
  TTestRibbon* ribbon = Ribbon;
  bool wasOpen = false, stillOpen = false;
  Later([&] {
    wasOpen = Window() && IsWindowVisible(Window()->Handle());
    delete Ribbon;
    Ribbon = nullptr;
  });
  Later([&] {
    stillOpen = Window() && IsWindowVisible(Window()->Handle());
    if (Window()) Window()->HideAll(bcrCancel);
  });
  ribbon->ApplicationMenuPopup();
  Pump();
  EXPECT_TRUE(wasOpen);
  EXPECT_FALSE(stillOpen);
  EXPECT_EQ(nullptr, Menu->SubMenuControl());
}

TEST_F(ApplicationMenu, KeyboardAndKeyTipOpeningsAreTold) {
  FillMenu();
  // Closed, the notices reach nobody.
  SendMessage(Ribbon->Handle(), TzqCustomRibbon::CM_APPMENUOPENEDBYKEYBOARD, 0, 0);
  EXPECT_FALSE(Menu->OpenedByKeyboardFlag());
  OpenThroughRibbon([&] {
    EXPECT_FALSE(Menu->OpenedByKeyboardFlag());
    SendMessage(Ribbon->Handle(), TzqCustomRibbon::CM_APPMENUOPENEDBYKEYBOARD, 0, 0);
    EXPECT_TRUE(Menu->OpenedByKeyboardFlag());
    EXPECT_FALSE(Menu->OpenedByKeyTipFlag());
    SendMessage(Ribbon->Handle(), TzqCustomRibbon::CM_APPMENUOPENEDBYKEYTIP, 0, 0);
    EXPECT_TRUE(Menu->OpenedByKeyTipFlag());
  });
}

TEST_F(ApplicationMenu, ShortCutsClickTheFirstEnabledMatchingItem) {
  TzqBarButton* save = Command(u"Save", Menu->ItemLinks());
  save->SetShortCut(TShortCut(u'S' | scCtrl));
  EXPECT_TRUE(Menu->ExecuteShortCut(TShortCut(u'S' | scCtrl)));
  EXPECT_FALSE(Menu->ExecuteShortCut(TShortCut(u'Q' | scCtrl)));
  EXPECT_EQ(std::vector<std::string>{"Save"}, Log);
}

// ---- pictures ----

TEST_F(ApplicationMenu, OpenMenuOnA2007AndA2010Skin) {
  FillMenu();
  Menu->ExtraPaneItems()->Items(1)->SetPin(true);
  // The form's status bar holds a toolbar in its last panel.
  zqRibbonStatusBar::RegisterUnit();
  auto* statusBar = new TzqRibbonStatusBar(Form);
  statusBar->SetParent(Form);
  statusBar->SetAlign(alBottom);
  statusBar->SetRibbon(Ribbon);
  for (const char16_t* text : {u"Ready", u"Queue: 2", u""}) {
    TzqStatusBarPanel* p = statusBar->Panels()->Add();
    p->SetText(text);
    p->SetWidth(120);
  }
  TzqBar* tools = Manager->Bars()->Add();
  tools->SetCaption(u"StatusTools");
  Command(u"Pause", tools->ItemLinks());
  Command(u"Stop", tools->ItemLinks());
  tools->SetVisible(true);
  TzqStatusBarPanel* toolsPanel = statusBar->Panels()->Items(2);
  toolsPanel->SetPanelStyleClassName(u"TzqStatusBarToolbarPanelStyle");
  static_cast<TzqStatusBarToolbarPanelStyle*>(toolsPanel->PanelStyle())->SetToolbar(tools);
  // A quick access toolbar above the ribbon puts the application button on it.
  TzqBar* qat = Manager->Bars()->Add();
  qat->SetCaption(u"Qat");
  Command(u"Save", qat->ItemLinks());
  qat->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(qat);

  for (const char16_t* scheme : {u"2007", u"2010"}) {
    Ribbon->SetStyle(scheme[3] == u'7' ? rs2007 : rs2010);
    Pump();
    OpenThroughRibbon([&] {
      Pump();
      TzqBarApplicationMenuControl* w = Window();
      ASSERT_TRUE(w);
      RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Pump();
      // The pane: its header text shows, and its face runs to its bottom.
      TCustomzqBarControl* pane = w->ExtraPaneBar()->BarControl();
      auto* paneControl = static_cast<TzqBarExtraPaneControl*>(pane);
      const TRect header = paneControl->HeaderRect();
      const uint32_t headerText = Rgb(w->GetPainter()->ExtraMenuHeaderTextColor());
      EXPECT_GT(CountPixels(pane, header, [&](uint32_t c) { return c == headerText; }), 0) << "no header text";
      const uint32_t face = PixelAt(pane, TPoint{10, pane->ClientHeight() / 2 + 20});
      EXPECT_EQ(face, PixelAt(pane, TPoint{10, pane->ClientHeight() - 2}));
      // Each button of the row shows its caption over its face.
      for (Integer i = 0; i < w->ButtonLinks()->VisibleItemCount(); ++i) {
        const TRect r = w->ButtonLinks()->VisibleItems(i)->ItemRect();
        const uint32_t back = PixelAt(w, TPoint{r.Left + 2, r.Top + 2});
        EXPECT_GT(CountPixels(w, r, [&](uint32_t c) { return c != back; }), 10) << "button " << i;
      }
      // The 2007 application button stands over the menu's top where it stands
      // on the ribbon: the menu's pixels there are the ribbon's own (pressed)
      // button. The 2010 menu opens under the button's row.
      if (scheme[3] == u'7') {
        const TRect b = Ribbon->ViewInfo()->ApplicationButtonViewInfo()->ClientBounds();
        const TPoint tl = w->ScreenToClient(Ribbon->ClientToScreen(TPoint{b.Left, b.Top}));
        const TPoint br = w->ScreenToClient(Ribbon->ClientToScreen(TPoint{b.Right, b.Bottom}));
        const TRect overMenu{std::max<Integer>(tl.X, 0), 0, std::min<Integer>(br.X, w->ClientWidth()), 3};
        ASSERT_GT(overMenu.Width(), 10);
        ASSERT_GT(br.Y, 3);
        const uint32_t strip = PixelAt(w, TPoint{w->ClientWidth() - 20, 1});
        Integer same = 0, button = 0;
        for (Integer y = overMenu.Top; y < overMenu.Bottom; ++y)
          for (Integer x = overMenu.Left; x < overMenu.Right; ++x) {
            const uint32_t c = PixelAt(w, TPoint{x, y});
            same += c == PixelAt(Ribbon, Ribbon->ScreenToClient(w->ClientToScreen(TPoint{x, y}))) ? 1 : 0;
            button += c != strip ? 1 : 0;
          }
        EXPECT_EQ(overMenu.Width() * overMenu.Height(), same) << StringToUTF8(scheme);
        EXPECT_GT(button, 0) << StringToUTF8(scheme);
      }
      RECT fr{};
      GetWindowRect(Form->Handle(), &fr);
      EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{fr.Left, fr.Top, fr.Right, fr.Bottom},
                                          {Form->Handle(), w->Handle()},
                                          std::string("application-menu-") + StringToUTF8(scheme) + ".png"));
    });
  }
  zqRibbonStatusBar::UnregisterUnit();
}

// The entries' captions show in the skin's colours for the pane, not in a toolbar's.
TEST_F(ApplicationMenu, PaneEntriesDrawTheirCaptionsInThePanesTextColour) {
  FillMenu();
  OpenThroughRibbon([&] {
    Pump();
    TzqBarApplicationMenuControl* w = Window();
    ASSERT_TRUE(w && w->HasExtraPane());
    TCustomzqBarControl* pane = w->ExtraPaneBar()->BarControl();
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    TzqBarPainter* painter = w->GetPainter();
    const TColor own = painter->ExtraMenuButtonTextColor(true, false);
    ASSERT_NE(clDefault, own);
    TzqBarItemControl* entry = pane->ItemLinks()->VisibleItems(0)->Control();
    ASSERT_NE(own, painter->GetEnabledTextColor(entry, false, false)) << "the fixture shows no difference";
    const TRect r = pane->ItemLinks()->VisibleItems(0)->ItemRect();
    EXPECT_GT(CountPixels(pane, r, [&](uint32_t c) { return c == Rgb(own); }), 10);
  });
}

// The pane shows as many entries as its rows below the header hold, no fewer.
TEST_F(ApplicationMenu, ThePaneShowsAsManyEntriesAsItsRowsHold) {
  FillMenu();
  for (Integer i = 0; i < 20; ++i) Entry((u"/home/me/clips/take" + IntToStr(i) + u".mkv").c_str());
  Integer shown = -1, rows = -2;
  OpenThroughRibbon([&] {
    Pump();
    TzqBarApplicationMenuControl* w = Window();
    ASSERT_TRUE(w && w->HasExtraPane());
    auto* pane = static_cast<TzqBarExtraPaneControl*>(w->ExtraPaneBar()->BarControl());
    TzqBarPainter* painter = pane->GetPainter();
    const Integer row = painter->GetButtonHeight(painter->GetSmallIconSize(), pane->TextSize());
    rows = (pane->ClientHeight() - pane->HeaderRect().Bottom) / row;
    shown = pane->ItemLinks()->VisibleItemCount();
    // The last entry ends inside the pane.
    EXPECT_LE(pane->ItemLinks()->VisibleItems(shown - 1)->ItemRect().Bottom, pane->ClientHeight());
  });
  EXPECT_GT(rows, 0);
  EXPECT_EQ(rows, shown);
}

TEST_F(ApplicationMenu, PaneClicksReachTheEntriesAndTheirPins) {
  FillMenu();
  std::vector<Integer> clicked;
  Menu->SetOnExtraPaneItemClick([&](TObject* Sender, Integer AIndex) {
    EXPECT_EQ(static_cast<TObject*>(Menu), Sender);
    clicked.push_back(AIndex);
  });
  TzqBarExtraPaneItem* holiday = Menu->ExtraPaneItems()->Items(0);
  // The pin of the first entry and the middle of an entry, on the screen.
  auto pinOf = [this](Integer AEntry) {
    if (!Window()) return TPoint{};
    TCustomzqBarControl* pane = Window()->ExtraPaneBar()->BarControl();
    auto* pin = dynamic_cast<TzqBarExtraPanePinnedButtonControl*>(pane->ItemLinks()->VisibleItems(AEntry)->Control());
    EXPECT_TRUE(pin && pin->Parts().size() == 2);
    return pin ? ScreenCentre(pane, pin->Parts()[1]) : TPoint{};
  };
  auto entry = [this](Integer AEntry) {
    if (!Window()) return TPoint{};
    TCustomzqBarControl* pane = Window()->ExtraPaneBar()->BarControl();
    return ScreenCentre(pane, pane->ItemLinks()->VisibleItems(AEntry)->ItemRect());
  };
  std::vector<bool> pins;
  bool stayedOpen = false;
  Later([&] {
    ASSERT_TRUE(Window() && Window()->HasExtraPane());
    // The pin toggles the entry's Pin, runs nothing and keeps the menu open.
    Click(pinOf(0));
    pins.push_back(holiday->Pin());
    stayedOpen = Window() && IsWindowVisible(Window()->Handle());
    qvClock::Advance(1000000);
    Click(pinOf(0));
    pins.push_back(holiday->Pin());
    // The entry itself: the pane tells its index and the menu closes.
    Click(entry(2));
    // A menu that the click failed to close ends the test's loop all the same.
    if (Window()) Window()->HideAll(bcrCancel);
  });
  EXPECT_TRUE(Ribbon->ApplicationMenuPopup());
  Steps.clear();
  EXPECT_EQ((std::vector<bool>{true, false}), pins);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(std::vector<Integer>{2}, clicked);
  EXPECT_EQ(nullptr, Menu->SubMenuControl());

  // After the pane was used the menu's own items still answer the mouse.
  TClass helper = nullptr;
  Later([&] {
    // The designer's customize popup treats the menu window as a menu of its own kind.
    if (TzqBarDesignControllerEx* designer = zqBarDesignController::Controller())
      helper = designer->GetBarControlDesignHelper(Window());
    Click(pinOf(1));
    qvClock::Advance(1000000);
    if (Window()) Click(ScreenCentre(Window(), Menu->ItemLinks()->Items(1)->ItemRect()));
    if (Window()) Window()->HideAll(bcrCancel);
  });
  EXPECT_TRUE(Ribbon->ApplicationMenuPopup());
  Steps.clear();
  EXPECT_FALSE(Menu->ExtraPaneItems()->Items(1)->Pin());
  EXPECT_EQ(TzqBarApplicationMenuControlDesignHelper::StaticClass(), helper);

  EXPECT_EQ(std::vector<std::string>{"Open..."}, Log);
  EXPECT_EQ(nullptr, Menu->SubMenuControl());
}

// ---- keyboard ----

TEST_F(ApplicationMenu, DownAndUpCycleThroughItemsEntriesAndButtons) {
  FillMenu();
  std::vector<Integer> clicked;
  Menu->SetOnExtraPaneItemClick([&](TObject*, Integer AIndex) { clicked.push_back(AIndex); });
  // What the keyboard stands on, by caption.
  auto selection = [this]() -> std::string {
    TzqBarItemControl* c = Window() ? Window()->KeyboardSelection() : nullptr;
    return c && c->ItemLink() ? StringToUTF8(c->ItemLink()->Caption()) : "none";
  };
  auto press = [this](Word AKey) {
    Drv->PressKey(uint8_t(AKey));
    Pump();
  };
  std::vector<std::string> down, up, twoGroups;
  std::vector<Integer> parts;
  bool pinned = false;
  OpenThroughRibbon([&] {
    for (Integer i = 0; i < 16; ++i) {
      press(VK_DOWN);
      down.push_back(selection());
    }
    press(VK_UP);
    up.push_back(selection());
    press(VK_UP);
    up.push_back(selection());
    // Tab moves on as Down does, round to the first item; Enter on an entry clicks it.
    press(VK_TAB);
    press(VK_TAB);
    up.push_back(selection());
    for (Integer i = 0; i < 5; ++i) press(VK_UP);
    up.push_back(selection());
    // Right moves to the pin, which Enter toggles with the menu open; the next
    // entry takes the pin part over; Left goes back to the button.
    auto hotPart = [this] { return Window() ? Window()->KeyboardSelection()->HotPartIndex() : -9; };
    parts.push_back(hotPart());
    press(VK_RIGHT);
    parts.push_back(hotPart());
    press(VK_RETURN);
    pinned = Menu->ExtraPaneItems()->Items(0)->Pin();
    press(VK_DOWN);
    parts.push_back(hotPart());
    press(VK_LEFT);
    parts.push_back(hotPart());
    press(VK_UP);
    press(VK_RETURN);
  });
  EXPECT_EQ((std::vector<std::string>{"New", "Open...", "Save", "Close", "Convert", "Queue", "Presets", "Print", "Send",
                                      "Properties", "holiday", "party", "wedding", "Options", "Exit", "New"}),
            down);
  EXPECT_EQ((std::vector<std::string>{"Exit", "Options", "New", "holiday"}), up);
  EXPECT_EQ((std::vector<Integer>{0, 1, 1, 0}), parts);
  EXPECT_TRUE(pinned);
  EXPECT_EQ(std::vector<Integer>{0}, clicked);

  // Without buttons the cycle has two groups: the items and the entries; a
  // first key without a selection takes the first item.
  Menu->Buttons()->Clear();
  OpenThroughRibbon([&] {
    press(VK_UP);
    twoGroups.push_back(selection());
    press(VK_DOWN);
    twoGroups.push_back(selection());
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    twoGroups.push_back(selection());
  });
  EXPECT_EQ((std::vector<std::string>{"New", "Open...", "holiday"}), twoGroups);
}

// An underlined letter reaches the menu's items, the pane's entries and the
// buttons row, the first match after the keyboard's selection in that order.
TEST_F(ApplicationMenu, LeftAndRightMoveSidewaysBetweenTheColumnAndThePane) {
  FillMenu();
  auto selection = [this]() -> std::string {
    TzqBarItemControl* c = Window() ? Window()->KeyboardSelection() : nullptr;
    return c && c->ItemLink() ? StringToUTF8(c->ItemLink()->Caption()) : "none";
  };
  auto inPane = [this] {
    TzqBarItemControl* c = Window() ? Window()->KeyboardSelection() : nullptr;
    return c && Window()->ExtraPaneBar() && c->Parent() == Window()->ExtraPaneBar()->BarControl();
  };
  auto press = [this](Word AKey) {
    Drv->PressKey(uint8_t(AKey));
    Pump();
  };
  // From the top item and from the last one, far below the entries, Right
  // reaches the pane: the column counts as one tall item.
  std::vector<bool> reached;
  std::string fromTop, fromBottom, back;
  bool open = false;
  OpenThroughRibbon([&] {
    press(VK_DOWN);
    press(VK_RIGHT);
    reached.push_back(inPane());
    fromTop = selection();
  });
  std::string last;
  OpenThroughRibbon([&] {
    for (Integer i = 0; i < 10; ++i) press(VK_DOWN);
    last = selection();
    press(VK_RIGHT);
    reached.push_back(inPane());
    fromBottom = selection();
    open = Window() != nullptr;
  });
  EXPECT_EQ("Properties", last);
  EXPECT_EQ((std::vector<bool>{true, true}), reached);
  EXPECT_EQ(fromTop, fromBottom);
  EXPECT_TRUE(open);
  // Entries without pins (made again as such) give Left up: it goes back to the column.
  Menu->ExtraPane()->SetAllowPinItems(false);
  bool plain = false;
  OpenThroughRibbon([&] {
    press(VK_DOWN);
    press(VK_RIGHT);
    reached.push_back(inPane());
    plain = !dynamic_cast<TzqBarExtraPanePinnedButtonControl*>(Window()->KeyboardSelection());
    press(VK_LEFT);
    reached.push_back(inPane());
    back = selection();
  });
  EXPECT_EQ((std::vector<bool>{true, true, true, false}), reached);
  EXPECT_TRUE(plain);
  EXPECT_EQ("New", back);
}

TEST_F(ApplicationMenu, UnderlinedLettersReachTheEntriesAndTheButtonsToo) {
  Command(u"&New", Menu->ItemLinks());
  Command(u"&Open...", Menu->ItemLinks());
  // Room in the pane for its entries.
  for (const char16_t* c : {u"Convert", u"Queue", u"Presets", u"Print", u"Send", u"Properties"})
    Command(c, Menu->ItemLinks());
  Menu->Buttons()->Add()->SetItem(Command(u"&Options", nullptr));
  Menu->Buttons()->Add()->SetItem(Command(u"E&xit", nullptr));
  Entry(u"/home/me/clips/holiday.mkv", false, u"&Holiday");
  Entry(u"/home/me/clips/party.avi", false, u"&Party");
  std::vector<Integer> clicked;
  Menu->SetOnExtraPaneItemClick([&](TObject*, Integer AIndex) { clicked.push_back(AIndex); });
  auto type = [this](char AKey) {
    OpenThroughRibbon([this, AKey] {
      Drv->PressKey(uint8_t(AKey));
      Pump();
    });
  };
  type('P');
  EXPECT_EQ(std::vector<Integer>{1}, clicked);
  type('X');
  EXPECT_EQ(std::vector<std::string>{"E&xit"}, Log);
  // Two matches select in turn without running: the menu's own item, then the button.
  std::vector<std::string> selected;
  OpenThroughRibbon([&] {
    for (Integer i = 0; i < 3; ++i) {
      Drv->PressKey(uint8_t('O'));
      Pump();
      TzqBarItemControl* c = Window() ? Window()->KeyboardSelection() : nullptr;
      selected.push_back(c && c->ItemLink() ? StringToUTF8(c->ItemLink()->Caption()) : "none");
    }
  });
  EXPECT_EQ((std::vector<std::string>{"&Open...", "&Options", "&Open..."}), selected);
  EXPECT_EQ(std::vector<std::string>{"E&xit"}, Log);
  // The buttons run from the mouse as well.
  OpenThroughRibbon([&] {
    if (Window()) Click(ScreenCentre(Window(), Window()->ButtonLinks()->Items(0)->ItemRect()));
  });
  EXPECT_EQ((std::vector<std::string>{"E&xit", "&Options"}), Log);
}

TEST_F(ApplicationMenu, TheButtonsKeysAndKeyTipOpenTheMenuAndSayHow) {
  FillMenu();
  IzqBarAccessibilityHelper* button = Ribbon->GetApplicationButtonAccessibilityHelper();
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(u"F", button->GetBarHelper()->GetResolvedKeyTip());
  struct Case {
    Word key;  // 0: the key tip
    bool byKeyboard, byKeyTip;
  } cases[] = {{VK_RETURN, true, false}, {VK_SPACE, true, false}, {VK_DOWN, true, false}, {0, false, true}};
  for (const Case& c : cases) {
    bool keyboard = false, keyTip = false, firstSelected = false;
    // Looked at once the notices posted before the menu opened were read.
    Later([&] {
      Later([&] {
        keyboard = Menu->OpenedByKeyboardFlag();
        keyTip = Menu->OpenedByKeyTipFlag();
        TzqBarApplicationMenuControl* w = Window();
        firstSelected = w && w->SelectedItemControl() == Menu->ItemLinks()->Items(0)->Control();
        if (w) w->HideAll(bcrCancel);
      });
    });
    if (c.key) {
      Word key = c.key;
      EXPECT_TRUE(button->ProcessNavigationKey(key, TShiftState{}));
    } else {
      button->GetBarHelper()->ExecuteKeyTip(nullptr);
    }
    Steps.clear();
    EXPECT_EQ(c.byKeyboard, keyboard) << "key " << c.key;
    EXPECT_EQ(c.byKeyTip, keyTip) << "key " << c.key;
    // Opened from the keyboard, the first item is selected.
    EXPECT_EQ(c.byKeyboard, firstSelected) << "key " << c.key;
  }
}

TEST_F(ApplicationMenu, ThePaneHangsOffTheMenuAndTheMenusKeyTipsOffTheRibbon) {
  FillMenu();
  bool checked = false;
  OpenThroughRibbon([&] {
    TzqBarApplicationMenuControl* w = Window();
    ASSERT_TRUE(w && w->HasExtraPane());
    auto* menu =
        dynamic_cast<TzqBarApplicationMenuControlAccessibilityHelper*>(w->IAccessibilityHelper()->GetBarHelper());
    ASSERT_NE(nullptr, menu);
    checked = true;
    TzqBarAccessibilityHelper* dock = w->DockControl()->IAccessibilityHelper()->GetBarHelper();
    EXPECT_TRUE(dynamic_cast<TzqBarExtraPaneDockControlAccessibilityHelper*>(dock));
    EXPECT_EQ(dock, menu->Child(menu->ChildCount() - 1));
    EXPECT_EQ(menu->ChildCount() - 1, menu->ChildIndex(dock));
    EXPECT_EQ(static_cast<TzqBarAccessibilityHelper*>(menu), dock->BarParent());
    TzqBarAccessibilityHelper* pane = w->ExtraPaneBar()->BarControl()->IAccessibilityHelper()->GetBarHelper();
    EXPECT_TRUE(dynamic_cast<TzqBarExtraPaneControlAccessibilityHelper*>(pane));
    EXPECT_FALSE(pane->HoldsKeyTips());
    EXPECT_EQ(zqRibbon::BarHelperOf(Ribbon->IAccessibilityHelper()), menu->KeyTipParent());
    // A button of the row shows its tip centred under its middle.
    TzqBarItemLink* exit = w->ButtonLinks()->VisibleItems(1);
    TPoint at;
    TAlignment horz = taLeftJustify;
    TcxAlignmentVert vert = vaTop;
    menu->GetItemKeyTipPoint(exit->Control(), at, horz, vert);
    const TRect r = exit->ItemRect();
    EXPECT_EQ(w->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), at);
    EXPECT_EQ(taCenter, horz);
    EXPECT_EQ(vaBottom, vert);
  });
  EXPECT_TRUE(checked);
}

}  // namespace
