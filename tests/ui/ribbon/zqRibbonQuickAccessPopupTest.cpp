// The quick access toolbar's mark as a user works it: the drop-down of what
// did not fit, the customize menu, Esc and clicks on their entries.

#include <gtest/gtest.h>

#include "RibbonGroupsTestUtil.h"
#include "core/NumConv.h"
#include "platform/WinGdi.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/zqRibbonQuickAccessPopup.h"

namespace {

class RibbonQuickAccessPopup : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    AddGroup(Home, u"Font", {u"Bold", u"Italic"});
    Qat = Bar(u"Qat");
    Qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Qat);
  }
  // ACount buttons "Cmd1".., each counting its clicks.
  void AddCommands(Integer ACount) {
    for (Integer i = 0; i < ACount; ++i) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(u"Cmd" + IntToStr(i + 1));
      item->SetOnClick(TNotifyEvent([this, item](TObject*) { Clicked.push_back(item->Caption()); }));
      Qat->ItemLinks()->Add(item);
    }
    ShowForm();
    Relayout();
  }
  TzqRibbonQuickAccessBarControl* Toolbar() { return dynamic_cast<TzqRibbonQuickAccessBarControl*>(Qat->BarControl()); }
  TzqRibbonQuickAccessPopupBarControl* Popup() { return Toolbar()->PopupBarControl(); }
  // The customize menu, nil while it is closed.
  TzqBarSubMenuControl* CustomizeMenu() {
    TzqRibbonQuickAccessPopupSubItemControl* arrow = Popup() ? Popup()->CustomizeItemControl() : nullptr;
    return arrow ? arrow->SubMenu() : nullptr;
  }
  static TRect ScreenRectIn(TWinControl* AControl, const TRect& R) {
    const TPoint a = AControl->ClientToScreen(R.TopLeft());
    return TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
  }
  void ClickAt(const TRect& AScreenRect) {
    const TPoint at = Centre(AScreenRect);
    Drv->Click(at.X, at.Y);
    Application->ProcessMessages();
  }
  void ClickMark() { ClickAt(Toolbar()->MarkScreenRect()); }
  // The entry of the open customize menu with this caption, on the screen.
  TRect MenuEntry(const String& ACaption) {
    TzqBarSubMenuControl* menu = CustomizeMenu();
    for (Integer i = 0; menu && i < menu->ItemLinks()->Count(); ++i) {
      TzqBarItemLink* link = menu->ItemLinks()->Items(i);
      if (link->Caption() == ACaption) return ScreenRectIn(menu, link->ItemRect());
    }
    ADD_FAILURE() << "no entry " << std::string(ACaption.begin(), ACaption.end());
    return TRect{};
  }
  // What the display shows of a window at a point of its client area.
  uint32_t PixelOf(TWinControl* AWindow, const TPoint& AClient) {
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(AWindow->Handle());
    const TPoint p = AWindow->ClientToScreen(AClient);
    return s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)] & 0xFFFFFF;
  }
  bool SaveScreen(const std::string& AFile, std::vector<HWND> AMore) {
    std::vector<HWND> windows{Form->Handle()};
    windows.insert(windows.end(), AMore.begin(), AMore.end());
    const TRect f = ScreenRect(Form);
    return qvTest::SaveScreenToPng(*Drv, TRect{f.Left, f.Top, f.Right, f.Bottom + 160}, windows, AFile);
  }

  TzqBar* Qat = nullptr;
  std::vector<String> Clicked;
};

TEST_F(RibbonQuickAccessPopup, WithEverythingFittingTheMarkOpensOnlyTheCustomizeMenuAndEscGivesTheMarkBack) {
  AddCommands(3);
  ASSERT_FALSE(Toolbar()->IsTruncated());
  ClickMark();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Toolbar()->GetMarkState(), msPressed);
  EXPECT_TRUE(Popup()->AllItemsFit());
  // The drop-down itself stays unseen: an empty window region and no shadow.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetWindowRgn(Popup()->Handle(), region), NULLREGION);
  DeleteObject(region);
  EXPECT_FALSE(Popup()->HasShadow());
  EXPECT_FALSE(Popup()->Shadow() && Popup()->Shadow()->Visible());
  // Only the customize arrow is on it, and its menu hangs from the mark.
  EXPECT_EQ(Popup()->ItemLinks()->Count(), 1);
  TzqBarSubMenuControl* menu = CustomizeMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(IsWindowVisible(menu->Handle()));
  const TRect mark = Toolbar()->MarkScreenRect();
  const TRect shown = ScreenRect(menu);
  EXPECT_EQ(shown.Top, mark.Bottom);
  EXPECT_NEAR(shown.Left, mark.Left, 1);
  EXPECT_EQ(menu->ItemLinks()->Items(0)->Caption(), u"Customize Quick Access Toolbar");
  EXPECT_TRUE(SaveScreen("qat_customize_menu.png", {menu->Handle()}));

  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(Toolbar()->GetMarkState(), msNone);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(CustomizeMenu(), nullptr);
  // The mark opens again at the next click (not a double click).
  qvClock::Advance(Integer(GetDoubleClickTime() + 100) * 1000);
  ClickMark();
  EXPECT_NE(CustomizeMenu(), nullptr);
}

TEST_F(RibbonQuickAccessPopup, TheCustomizeMenusEntriesCheckItemsOutAndInByClicks) {
  AddCommands(3);
  TzqBarItemLink* second = Qat->ItemLinks()->Items(1);
  const Integer before = Toolbar()->CalcBarSizeForWidth(10000).cx;
  ClickMark();
  ClickAt(MenuEntry(u"Cmd2"));
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(Toolbar()->GetMarkState(), msNone);
  EXPECT_LT(Toolbar()->CalcBarSizeForWidth(10000).cx, before);
  EXPECT_TRUE(Clicked.empty());

  ClickMark();
  auto* entry = dynamic_cast<TzqRibbonQuickAccessPopupSubItemButton*>(CustomizeMenu()->ItemLinks()->Items(2)->Item());
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->Down());
  EXPECT_TRUE(
      dynamic_cast<TzqRibbonQuickAccessPopupSubItemButtonControl*>(CustomizeMenu()->ItemLinks()->Items(2)->Control()));
  ClickAt(MenuEntry(u"Cmd2"));
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(Toolbar()->CalcBarSizeForWidth(10000).cx, before);
}

TEST_F(RibbonQuickAccessPopup, ItemsThatDoNotFitDropDownWithAShadowAndRunFromThere) {
  AddCommands(40);
  ASSERT_TRUE(Toolbar()->IsTruncated());
  // The toolbar's margins count against the room it has: its mark stays on the ribbon.
  EXPECT_LE(ScreenRect(Toolbar()).Right, ScreenRect(Ribbon).Right);
  Integer shown = 0;
  while (shown < Qat->ItemLinks()->Count() && Qat->ItemLinks()->Items(shown)->ItemRect().Width() > 0) ++shown;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 40);
  ClickMark();
  ASSERT_NE(Popup(), nullptr);
  EXPECT_FALSE(Popup()->AllItemsFit());
  // Seen: not the empty region of a drop-down that only opens the customize menu.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_NE(GetWindowRgn(Popup()->Handle(), region), NULLREGION);
  DeleteObject(region);
  EXPECT_TRUE(Popup()->HasShadow());
  ASSERT_NE(Popup()->Shadow(), nullptr);
  EXPECT_TRUE(Popup()->Shadow()->Visible());
  // The hidden items, then the customize arrow; nothing is dropped yet.
  TzqBarItemLinks* links = Popup()->ItemLinks();
  ASSERT_EQ(links->Count(), 40 - shown + 1);
  EXPECT_EQ(links->Items(0)->Caption(), Qat->ItemLinks()->Items(shown)->Caption());
  EXPECT_EQ(CustomizeMenu(), nullptr);
  // The row within 3-pixel margins, the arrow as wide as the mark's.
  const TRect client = Popup()->ClientRect();
  // The window is all client, as tall as a row and its margins.
  EXPECT_EQ(client.Height(), ScreenRect(Popup()).Height());
  EXPECT_EQ(client.Height(), Toolbar()->ClientRect().Height() + 6);
  EXPECT_EQ(links->Items(0)->ItemRect().Left, 3);
  EXPECT_EQ(links->Items(0)->ItemRect().Top, 3);
  const TRect arrow = links->Items(links->Count() - 1)->ItemRect();
  EXPECT_EQ(arrow.Width(), 13);
  EXPECT_EQ(arrow.Right, client.Right - 3);
  EXPECT_EQ(arrow.Bottom, client.Bottom - 3);
  // Under the mark, right edges lined up.
  const TRect popup = ScreenRect(Popup());
  EXPECT_EQ(popup.Top, Toolbar()->MarkScreenRect().Bottom);
  EXPECT_EQ(popup.Right, Toolbar()->MarkScreenRect().Right);
  EXPECT_TRUE(SaveScreen("qat_overflow_dropdown.png", {Popup()->Handle()}));

  // Normal, the arrow leaves the popup's background around it; dropped down, a button frames it.
  const TPoint corner{arrow.Left + 1, arrow.Top + 1}, margin{arrow.Left + 1, client.Bottom - 2};
  EXPECT_EQ(PixelOf(Popup(), corner), PixelOf(Popup(), margin));

  // The arrow opens the customize menu under itself.
  ClickAt(ScreenRectIn(Popup(), arrow));
  ASSERT_NE(CustomizeMenu(), nullptr);
  EXPECT_NE(PixelOf(Popup(), corner), PixelOf(Popup(), margin));
  EXPECT_EQ(ScreenRect(CustomizeMenu()).Top, ScreenRectIn(Popup(), arrow).Bottom);
  Drv->PressKey(VK_ESCAPE);
  Application->ProcessMessages();
  // Esc closes the menu only: the drop-down has more to show.
  EXPECT_EQ(CustomizeMenu(), nullptr);
  ASSERT_NE(Popup(), nullptr);

  const String wanted = links->Items(1)->Caption();
  ClickAt(ScreenRectIn(Popup(), links->Items(1)->ItemRect()));
  EXPECT_EQ(Clicked, std::vector<String>{wanted});
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(Toolbar()->GetMarkState(), msNone);
}

// Help asked over the customize menu closes every menu: the menu and the
// drop-down it hangs from, whose chain is its own.
TEST_F(RibbonQuickAccessPopup, HelpOverTheCustomizeMenuClosesTheMenuAndTheDropDown) {
  AddCommands(40);
  ClickMark();
  ASSERT_NE(Popup(), nullptr);
  TzqBarItemLinks* links = Popup()->ItemLinks();
  ClickAt(ScreenRectIn(Popup(), links->Items(links->Count() - 1)->ItemRect()));
  ASSERT_NE(CustomizeMenu(), nullptr);
  const HWND menuWindow = CustomizeMenu()->Handle();
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, menuWindow, 0, TPoint{0, 0}};
  SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  Application->ProcessMessages();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(IsWindow(menuWindow) && IsWindowVisible(menuWindow));
  EXPECT_EQ(Toolbar()->GetMarkState(), msNone);
  EXPECT_EQ(zqBar::CurrentBarControl(), nullptr);
  EXPECT_TRUE(Clicked.empty());
}

}  // namespace
