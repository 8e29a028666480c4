// The quick access toolbar's window: the mark's sizes, what fits in one row,
// and the room the ribbon gives it.

#include <gtest/gtest.h>

#include "RibbonFormTestUtil.h"
#include "RibbonGroupsTestUtil.h"
#include "ui/ribbon/form/zqRibbonFormFrame.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "core/ScopeGuard.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

namespace {

class RibbonQuickAccessBar : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    AddGroup(Home, u"Font", {u"Bold", u"Italic"});
    Qat = Bar(u"Qat");
    for (const char16_t* caption : {u"Save", u"Undo", u"Redo"}) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      Qat->ItemLinks()->Add(item);
    }
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
    ShowForm();
    Relayout();
  }
  TzqRibbonQuickAccessBarControl* Window() { return dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl()); }
  TzqRibbonQuickAccessPainter* Painter() { return dynamic_cast<TzqRibbonQuickAccessPainter*>(Window()->GetPainter()); }
  TzqBar* Qat = nullptr;
};

TEST_F(RibbonQuickAccessBar, TheMarkIsAnOddArrowAfterTheSkinsOffsetAboveAndBelow) {
  ASSERT_NE(Window(), nullptr);
  ASSERT_NE(Painter(), nullptr);
  // Rows of 22 (small icons) or 24 (the test font's text) both give a 13-pixel arrow.
  const Integer row = Painter()->RibbonRowHeight();
  ASSERT_TRUE(row == 22 || row == 24) << row;
  EXPECT_EQ(Painter()->MarkArrowWidth(), 13);
  struct Case {
    TzqQuickAccessToolbarPosition Position;
    Integer MarkSize;
  } cases[] = {{qtpAboveRibbon, 13 + 12}, {qtpBelowRibbon, 13 + 5}};
  for (const Case& c : cases) {
    Ribbon->QuickAccessToolbar()->SetPosition(c.Position);
    Relayout();
    EXPECT_EQ(Window()->GetMarkSize(), c.MarkSize) << int(c.Position);
    const TRect mark = Painter()->BarMarkRect(Window());
    EXPECT_EQ(mark.Width(), 13);
    EXPECT_EQ(mark.Right, Window()->ClientRect().Right);
  }
}

TEST_F(RibbonQuickAccessBar, TheRibbonPlacesTheToolbarByTheSizeItsWindowReports) {
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Relayout();
  const TSize size = Window()->CalcBarSizeForWidth(10000);
  EXPECT_GT(size.cx, Window()->GetMarkSize());
  EXPECT_EQ(size.cy, Painter()->RibbonRowHeight());
  const TRect dock = Ribbon->ViewInfo()->GetQATDockControlBounds();
  EXPECT_EQ(dock.Width(), size.cx);
  EXPECT_EQ(Ribbon->QuickAccessToolbar()->DockControl()->Width(), size.cx);
  // No room for any item: the mark alone, without the gap before it.
  EXPECT_EQ(Window()->CalcBarSizeForWidth(0).cx, 13);
  EXPECT_TRUE(Save("qat_below_ribbon.png"));
}

TEST_F(RibbonQuickAccessBar, AFirstItemThatDoesNotFitStillEndsTheRow) {
  // The dock narrowed to the mark and two pixels: the bar fills it.
  TzqRibbonQuickAccessDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  dock->SetBounds(dock->Left(), dock->Top(), Window()->GetMarkSize() + 2, dock->Height());
  Application->ProcessMessages();
  ASSERT_EQ(Window()->ClientRect().Width(), Window()->GetMarkSize() + 2);
  Window()->CalcItemsLayout();
  TzqBarItemLinks* links = Qat->ItemLinks();
  ASSERT_GT(links->VisibleItemCount(), 1);
  EXPECT_TRUE(Window()->IsTruncated());
  EXPECT_TRUE(links->VisibleItems(0)->Control()->LastInRow());
  EXPECT_FALSE(links->VisibleItems(1)->Control()->LastInRow());
}

using TEntryCaptions = std::vector<std::u16string>;

TEST_F(RibbonQuickAccessBar, TheCustomizeMenuChecksItemsInAndOutAndEndsWithTheRibbonsCommands) {
  // The sub-menu's links, as the mark's drop-down gives them.
  auto* menu = static_cast<TzqBarSubItem*>(Manager->AddItem(TzqBarSubItem::StaticClass()));
  Window()->FillQuickCustomizePopup(menu->ItemLinks());
  TEntryCaptions captions;
  for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i) captions.push_back(menu->ItemLinks()->Items(i)->Item()->Caption());
  EXPECT_EQ((TEntryCaptions{u"Customize Quick Access Toolbar", u"Save", u"Undo", u"Redo", u"&More Commands...",
                            u"&Show Quick Access Toolbar Below the Ribbon", u"Mi&nimize the Ribbon"}),
            captions);
  auto* undo = dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(menu->ItemLinks()->Items(2)->Item());
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->Down());
  undo->Click();
  EXPECT_FALSE(undo->Down());
  EXPECT_FALSE(Qat->ItemLinks()->Items(1)->Visible());
  undo->Click();
  EXPECT_TRUE(Qat->ItemLinks()->Items(1)->Visible());

  // Without available links only the ribbon's commands.
  while (Qat->ItemLinks()->Count() > 0) delete Qat->ItemLinks()->Items(0);
  zqBar::SharedDesignController()->ClearItemLinks(menu->ItemLinks());
  Window()->FillQuickCustomizePopup(menu->ItemLinks());
  ASSERT_GT(menu->ItemLinks()->Count(), 0);
  EXPECT_EQ(u"&More Commands...", std::u16string(menu->ItemLinks()->Items(0)->Item()->Caption()));
}

// A ribbon form whose caption holds the quick access toolbar.
TEST_F(RibbonQuickAccessBar, InARibbonFormsCaptionTheToolbarTakesItsHeight) {
  qvRibbonFormTest::TDwmFakeScope dwm;
  auto* host = new TzqRibbonHostForm(nullptr);
  auto freeHost = ScopeExit([&] { delete host; });
  host->SetPosition(poDesigned);
  host->SetBounds(100, 100, 700, 300);
  host->SetCaption(u"Document");
  auto* manager = new TzqBarManager(host);
  auto* ribbon = new TTestRibbon(host);
  ribbon->SetParent(host);
  ribbon->SetBarManager(manager);
  ribbon->SetColorSchemeName(u"Blue");
  ribbon->Tabs()->Add()->SetCaption(u"Home");
  TzqBar* qat = manager->Bars()->Add();
  for (const char16_t* caption : {u"Save", u"Undo"}) {
    auto* item = static_cast<TzqBarButton*>(manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(caption);
    qat->ItemLinks()->Add(item);
  }
  qat->SetVisible(true);
  ribbon->QuickAccessToolbar()->SetToolbar(qat);
  host->Show();
  ribbon->SetSupportNonClientDrawing(true);
  Application->ProcessMessages();
  ribbon->Changed();
  Application->ProcessMessages();
  ASSERT_TRUE(ribbon->ViewInfo()->IsQATAtNonClientArea());
  auto* window = dynamic_cast<TzqRibbonQuickAccessBarControl*>(qat->BarControl());
  ASSERT_NE(window, nullptr);
  const TRect dock = ribbon->QuickAccessToolbar()->DockControl()->BoundsRect();
  EXPECT_EQ(window->CalcBarSizeForWidth(10000).cx, dock.Width());
  EXPECT_GT(dock.Width(), window->GetMarkSize());
  EXPECT_LE(dock.Bottom, ribbon->ViewInfo()->GetTabsRowBounds().Top);
  EXPECT_TRUE(Drv->SaveToPng(host->Handle(), "qat_in_caption.png"));
}

}  // namespace
