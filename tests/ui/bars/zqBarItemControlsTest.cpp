#include "../skins/UxThemeFake.h"
#include "ItemControlTestUtil.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/cxStyles.h"

QV_CLASS_IMPL(TTestItemControl, TzqBarItemControl)

namespace {

class TNoLevelsControl : public TTestItemControl {
  QV_CLASS(TNoLevelsControl, TTestItemControl)
 public:
  TzqBarItemViewLevels GetPossibleViewLevels() override { return {}; }
};

}  // namespace

QV_CLASS_IMPL(TNoLevelsControl, TTestItemControl)

namespace {

using ItemControls = TItemControlTest;

TEST_F(ItemControls, PartsHitTestAndTheHotPart) {
  AddButton(u"Open");
  TPaintingBarControl* bar = ShowLinks();
  Links->Items(0)->SetItemRect(TRect{10, 10, 40, 32});
  Script().Parts = {TRect{10, 10, 20, 32}, TRect{30, 10, 40, 32}};
  TTestItemControl* c = ControlOf(0);
  c->CalcPartRects();
  struct {
    TPoint P;
    Integer Part;
  } cases[] = {{{5, 5}, -1}, {{40, 20}, -1}, {{12, 20}, 0}, {{35, 31}, 1}, {{25, 20}, 100}};
  for (auto& k : cases) EXPECT_EQ(k.Part, c->GetPartAtPos(k.P)) << k.P.X << "," << k.P.Y;
  // The base's one part is the whole item.
  Script().Parts.clear();
  c->CalcPartRects();
  c->UpdateHotPart(TPoint{12, 20});
  EXPECT_EQ(0, c->HotPartIndex());
  c->DoMouseLeave();
  EXPECT_EQ(-1, c->HotPartIndex());
  // A disabled control never has a hot part.
  Links->Items(0)->Item()->SetEnabled(false);
  c->UpdateHotPart(TPoint{12, 20});
  EXPECT_EQ(-1, c->HotPartIndex());
  c->ChangeHotPartIndex(0);
  EXPECT_EQ(-1, c->HotPartIndex());
  (void)bar;
}

// Refreshing an item's controls refills what the painter reads of the item,
// not only the part rectangles.
TEST_F(ItemControls, RefreshingTheControlsRefillsTheirDrawParameters) {
  TzqBarButton* button = AddButton(u"Open");
  ShowLinks(bkSubMenu);
  TTestItemControl* c = ControlOf(0);
  button->SetDescription(u"Opens a source file");
  EXPECT_EQ(String(), c->DrawParams()->Description);
  button->RefreshControls();
  EXPECT_EQ(u"Opens a source file", c->DrawParams()->Description);
}

// A caption in the item's own larger font makes its control taller than the
// bar's text; without a style font the bar's text size rules.
TEST_F(ItemControls, ACaptionInALargerStyleFontIsMeasuredTaller) {
  TzqBarButton* item = AddButton(u"Open");
  Script().Structure = {cpText};
  ShowLinks();
  TTestItemControl* c = ControlOf(0);
  const Integer plain = c->CalcNormalHeight();
  EXPECT_EQ(c->Parent()->TextSize(), plain);
  TcxStyle style(nullptr);
  TFont big;
  big.Assign(Form->Font());
  big.SetSize(28);
  style.SetFont(&big);
  style.SetAssignedValues(TcxStyleValues{svFont});
  item->SetStyle(&style);
  // A font from the style rebuilds the item's controls: ask the new one.
  c = ControlOf(0);
  EXPECT_EQ(c->TextSize(), c->CalcNormalHeight());
  EXPECT_GT(c->CalcNormalHeight(), plain + 10);
  item->SetStyle(nullptr);
}

TEST_F(ItemControls, ViewLevelErrorsNameTheFault) {
  AddButton(u"Open");
  TPaintingBarControl* bar = NewBar();
  Links->SetBarControl(bar);
  try {
    zqBar::CreateItemControl(TNoLevelsControl::StaticClass(), Links->Items(0));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string("TNoLevelsControl.GetPossibleViewLevels = []"), e.what());
  }
  std::unique_ptr<TzqBarItemControl> c(zqBar::CreateItemControl(TTestItemControl::StaticClass(), Links->Items(0)));
  c->SetViewLevel(ivlSmallIcon);
  try {
    c->ViewInfo()->GetWidthForViewLevel(ivlLargeIconWithText);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string("Testing! The level is not allowed"), e.what());
  }
  // An allowed level is measured at that level and the control's level stays.
  c->ViewInfo()->GetWidthForViewLevel(ivlSmallIconWithText);
  EXPECT_EQ(ivlSmallIcon, c->ViewLevel());
  Links->SetBarControl(nullptr);
}

TEST_F(ItemControls, LargeViewSizeFollowsGlyphTextAndLayout) {
  TzqBarButton* item = AddButton(u"Convert");
  TPaintingBarControl* bar = ShowLinks();
  Script().PossibleLevels = {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon};
  TTestItemControl* c = ControlOf(0);
  c->ViewInfo()->Initialize();
  c->SetViewLevel(ivlLargeIconWithText);
  // No glyph: measured as 20 x 20, and with no glyph only the caption shows.
  Integer t = bar->BarCanvas()->Canvas()->TextHeight(u"Wg");
  Integer caption = c->CalcCaptionWidth();
  ASSERT_GT(caption, 10);
  EXPECT_EQ(20, c->GetGlyphSize(cvsLarge).cx);
  item->SetGlyphLayout(glTop);
  EXPECT_EQ(20 + t + 7, c->CalcLargeHeight());
  EXPECT_EQ(std::max(20, caption + 6) + 10, c->CalcLargeWidth());
  // A glyph changes the allowed levels: the bar rebuilds its controls.
  SetSquareGlyph(item, clRed, 32, 24);
  c = ControlOf(0);
  c->SetViewLevel(ivlLargeIconWithText);
  struct {
    TzqBarGlyphLayout Layout;
    Integer Height, Width;
  } cases[] = {
      {glTop, 24 + t + 7, std::max(32, caption + 6) + 10},
      {glBottom, 24 + t + 7, std::max(32, caption + 6) + 10},
      {glLeft, std::max(24, t) + 6, 32 + caption + 6 + 10},
      {glRight, std::max(24, t) + 6, 32 + caption + 6 + 10},
  };
  for (auto& k : cases) {
    item->SetGlyphLayout(k.Layout);
    c = ControlOf(0);
    c->SetViewLevel(ivlLargeIconWithText);
    EXPECT_EQ(k.Height, c->CalcLargeHeight()) << k.Layout;
    EXPECT_EQ(k.Width, c->CalcLargeWidth()) << k.Layout;
  }
  // Only the glyph: glyph + 6 across, + 10 along.
  c->SetViewLevel(ivlSmallIcon);
  EXPECT_EQ(24 + 6, c->CalcLargeHeight());
  EXPECT_EQ(32 + 10, c->CalcLargeWidth());
}

// A disabled image is drawn as it is when it comes from a disabled list: in a
// large view without large lists that is the normal disabled list.
TEST_F(ItemControls, ADisabledImageFromADisabledListIsDrawnAsItIs) {
  auto list = [&] {
    auto* images = new TImageList(Form);
    images->SetSize(16, 16);
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&glyph, nullptr);
    return images;
  };
  TImageList* normal = list();
  TImageList* disabled = list();
  Manager->SetImages(normal);
  Manager->SetDisabledImages(disabled);
  TzqBarButton* item = AddButton(u"Convert");
  item->SetImageIndex(0);
  Script().PossibleLevels = {ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon};
  ShowLinks();
  TTestItemControl* c = ControlOf(0);
  struct {
    TzqBarItemViewLevel Level;
    bool Enabled, LargeList, AsIs;
  } cases[] = {
      {ivlSmallIconWithText, true, false, true},  {ivlSmallIconWithText, false, false, true},
      {ivlLargeIconWithText, false, false, true}, {ivlLargeIconWithText, false, true, false},
      {ivlSmallIconWithText, false, true, true},
  };
  for (auto& k : cases) {
    item->SetEnabled(k.Enabled);
    Manager->SetLargeImages(k.LargeList ? list() : nullptr);
    c = ControlOf(0);
    c->ViewInfo()->Initialize();
    c->SetViewLevel(k.Level);
    EXPECT_EQ(k.AsIs, c->DrawsImageAsIs()) << k.Level << " enabled " << k.Enabled << " large " << k.LargeList;
  }
  Manager->SetDisabledImages(nullptr);
  EXPECT_FALSE(c->DrawsImageAsIs());
}

// The steps of a click, in order.
struct TClickLog {
  std::vector<std::string> Steps;
  std::string Text() const {
    std::string s;
    for (const auto& step : Steps) s += step + ";";
    return s;
  }
};

TEST_F(ItemControls, AMenuCommandClosesTheMenusBeforeItRuns) {
  TzqBarButton* item = AddButton(u"Save");
  AddButton(u"Other");
  TPaintingBarControl* menu = ShowLinks(bkSubMenu);
  TClickLog log;
  TzqBarItemLink* link = Links->Items(0);
  Integer usesBefore = link->UseCount();
  Links->MoveInRecentList(link, 1);
  menu->OnDeactivate = [&] {
    log.Steps.push_back("close:" + std::to_string(menu->CloseUpReason()) + ":uses+" +
                        std::to_string(link->UseCount() - usesBefore));
  };
  Manager->SetOnClickItem(
      [&](TzqBarManager*, TzqBarItem* AItem) { log.Steps.push_back(AItem == item ? "OnClickItem" : "OnClickItem?"); });
  item->SetOnClick([&](TObject*) {
    log.Steps.push_back(std::string("OnClick:pressed=") + (ControlOf(0)->Pressed() ? "1" : "0") +
                        ":link=" + (item->ClickItemLink() == link ? "1" : "0"));
  });
  ControlOf(0)->Activate(false);
  EXPECT_EQ("close:2:uses+1;OnClickItem;OnClick:pressed=0:link=1;", log.Text());
  EXPECT_EQ(nullptr, item->ClickItemLink());
  if (Links->UsesRecentItems()) {
    EXPECT_EQ(0, Links->RecentIndexOf(link));
  }
}

TEST_F(ItemControls, AToolbarButtonIsPressedWhileItsCommandRuns) {
  TzqBarButton* item = AddButton(u"Open");
  item->SetUnclickAfterDoing(true);
  TPaintingBarControl* bar = ShowLinks();
  TClickLog log;
  bar->OnDeactivate = [&] { log.Steps.push_back("close:" + std::to_string(bar->CloseUpReason())); };
  item->SetOnClick(
      [&](TObject*) { log.Steps.push_back(std::string("OnClick:pressed=") + (ControlOf(0)->Pressed() ? "1" : "0")); });
  ControlOf(0)->Activate(true);
  EXPECT_EQ("close:2;OnClick:pressed=1;", log.Text());
  EXPECT_FALSE(ControlOf(0)->Pressed());
  // A command that frees the bar: nothing of it is touched afterwards.
  item->SetOnClick([&](TObject*) {
    log.Steps.push_back("free");
    delete bar;
  });
  log.Steps.clear();
  ControlOf(0)->Activate(true);
  EXPECT_EQ("close:2;free;", log.Text());
  EXPECT_FALSE(zqBar::IsLiveBarControl(bar));
  EXPECT_EQ(nullptr, Links->Items(0)->Control());
  EXPECT_EQ(nullptr, item->ClickItemLink());
}

TEST_F(ItemControls, ABarGoneDuringActivationClicksNothing) {
  TzqBarButton* item = AddButton(u"Open");
  TPaintingBarControl* bar = ShowLinks();
  int clicks = 0;
  item->SetOnClick([&](TObject*) { ++clicks; });
  Script().OnDoActivate = [&] { delete bar; };
  ControlOf(0)->Activate(true);
  EXPECT_EQ(0, clicks);
  EXPECT_FALSE(zqBar::IsLiveBarControl(bar));
  // A disabled control does not even activate.
  Script().OnDoActivate = [&] { ++clicks; };
  TPaintingBarControl* second = ShowLinks();
  item->SetEnabled(false);
  ControlOf(0)->Activate(false);
  EXPECT_EQ(0, clicks);
  (void)second;
}

TEST_F(ItemControls, AnActionsHintStepMayChangeOrDeclineTheHint) {
  TzqBarButton* item = AddButton(u"Open");
  item->SetHint(u"Open a file|Opens a video file");
  auto* action = new TAction(Form);
  item->SetAction(action);
  item->SetHint(u"Open a file|Opens a video file");
  ShowLinks();
  String text, shortCut;
  EXPECT_TRUE(ControlOf(0)->GetHintData(text, shortCut));
  EXPECT_EQ(u"Open a file", text);
  action->SetOnHint([](String& AHint, bool&) { AHint += u" now"; });
  EXPECT_TRUE(ControlOf(0)->GetHintData(text, shortCut));
  EXPECT_EQ(u"Open a file now", text);
  action->SetOnHint([](String&, bool& ACanShow) { ACanShow = false; });
  EXPECT_FALSE(ControlOf(0)->GetHintData(text, shortCut));
  // A toolbar hint is one of a toolbar window; this test bar is none.
  EXPECT_FALSE(ControlOf(0)->HasToolbarHint());
}

}  // namespace

namespace {
TForm* gItemControlsCustomizationForm = nullptr;
TObject* ItemControlsCustomizationForm() { return gItemControlsCustomizationForm; }
// On glass what GDI paints without alpha shows through: the focused edit
// window paints itself into a buffer made opaque, for its paints and for the
// bar's request to paint it whole.
TEST_F(ItemControls, AnEditOnGlassPaintsThroughAnOpaqueBuffer) {
  TUxThemeFake themes;
  themes.BufferedPaint = true;
  Form->Show();
  auto* edit = static_cast<TzqBarEdit*>(Manager->AddItem(TzqBarEdit::StaticClass()));
  edit->SetText(u"clip.mp4");
  Links->Add(edit);
  TPaintingBarControl* bar = NewBar();
  bar->Glass = true;
  bar->SetBounds(0, 0, 200, 30);
  bar->SetItemLinks(Links.get());
  bar->HandleNeeded();
  bar->Show();
  auto* control = dynamic_cast<TzqBarEditControl*>(Links->Items(0)->Control());
  ASSERT_NE(nullptr, control);
  control->SetWindowRect(TRect{2, 2, 120, 22});
  control->SetFocused(true);
  ASSERT_TRUE(control->OnGlass());
  HWND wnd = control->Handle();
  ASSERT_TRUE(wnd && IsWindowVisible(wnd));
  const std::vector<std::string> opaque{"begin", "alpha 255", "end 1"};
  themes.BufferedLog.clear();
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(opaque, themes.BufferedLog);
  control->SetBufferedPaint(true);
  themes.BufferedLog.clear();
  SendMessage(wnd, zqBar::WM_BUFFEREDPAINTEDIT, 0, 0);
  // Its own colour request asks for no further repaint: a bounded pump
  // shows one buffered paint, not a chain of them.
  MSG m{};
  for (int i = 0; i < 20 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&m);
  EXPECT_EQ(opaque, themes.BufferedLog);
  EXPECT_FALSE(control->BufferedPaint());
  // Off glass the window paints as ever.
  control->SetFocused(false);
  bar->Glass = false;
  control->SetFocused(true);
  themes.BufferedLog.clear();
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(themes.BufferedLog.empty());
  control->SetFocused(false);
}

}  // namespace

TEST_F(ItemControls, ABarOfTheCustomizationFormsManagerLetsTheFocusGoWhileCustomizing) {
  AddButton(u"Open");
  TPaintingBarControl* bar = ShowLinks();
  bar->SelectItemControlByKey(ControlOf(0));
  Script().RefusesDeactivation = true;
  TForm dialog(nullptr);
  dialog.HandleNeeded();
  auto* dialogManager = new TzqBarManager(&dialog);
  HWND elsewhere = Form->Handle();
  // Outside customizing the selected control keeps the focus.
  EXPECT_FALSE(bar->CanReleaseFocus(dialogManager, elsewhere));
  Manager->Customizing(true);
  auto saved = zqBar::CustomizationFormInstance;
  gItemControlsCustomizationForm = &dialog;
  zqBar::CustomizationFormInstance = &ItemControlsCustomizationForm;
  EXPECT_TRUE(bar->CanReleaseFocus(dialogManager, elsewhere));
  EXPECT_FALSE(bar->CanReleaseFocus(dialogManager, bar->Handle()));
  EXPECT_FALSE(bar->CanReleaseFocus(Manager, elsewhere));
  Script().RefusesDeactivation = false;
  EXPECT_TRUE(bar->CanReleaseFocus(Manager, elsewhere));
  zqBar::CustomizationFormInstance = saved;
  gItemControlsCustomizationForm = nullptr;
  Manager->Customizing(false);
}
