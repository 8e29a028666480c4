/*
 * Drives the main window's toolbar and menu for the tests with real mouse input rather than by
 * calling click handlers. A caption is looked up among a bar's links, the link's rectangle is
 * turned into a screen point, and move, press and release are each pumped before the next.
 * FindBars must have run first, as the lookups go through the bars it stores. A missing or hidden
 * target records a non-fatal failure, so the test itself carries on.
 */
#include "MainWindowFixture.h"

#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarSubMenu.h"

namespace mwtest {

// ToolLink compares captions exactly, so the padding spaces are part of each name: u"Remove" would
// not find u"Remove   ".
const char16_t* const ToolbarCaptions[9] = {
    u"Convert Video  ", u"  Split Video  ", u"  Join Video  ", u"  Rip DVD  ", u"   Settings    ",
    u"Remove   ",       u"Clear List   ",   u"    Start     ", u"   Stop   ",
};

void MainWindow::FindBars() {
  Tools = Form1->zqBarManager1->Bars()->Items(1);
  Menu = Form1->zqBarManager1->Bars()->Items(0);
}

TzqBarItemLink* MainWindow::ToolLink(const char16_t* ACaption) {
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i)
    if (Tools->ItemLinks()->Items(i)->Caption() == ACaption) return Tools->ItemLinks()->Items(i);
  ADD_FAILURE() << "no toolbar button " << S(ACaption);
  return nullptr;
}

void MainWindow::ClickTool(const char16_t* ACaption) {
  TzqBarItemLink* link = ToolLink(ACaption);
  if (!link) return;
  const TRect r = link->ItemRect();
  TControl* bar = static_cast<TControl*>(Tools->Control());
  // A button beyond the bar's right edge can't be clicked; ShowEveryTool widens the window to
  // bring it back.
  if (r.Width() <= 0 || r.Right > bar->ClientWidth()) {
    ADD_FAILURE() << "the toolbar shows no \"" << S(ACaption) << "\"";
    return;
  }
  const TPoint p =
      static_cast<TControl*>(Tools->Control())->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Pump();
  Drv->PressButton();
  Pump();
  Drv->ReleaseButton();
  Pump();
}

void MainWindow::ClickRect(TControl* AWindow, const TRect& ARect) {
  qvClock::Advance(1'000'000);  // no double click with the click before
  const TPoint p = AWindow->ClientToScreen(TPoint{(ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Pump();
  Drv->PressButton();
  Pump();
  Drv->ReleaseButton();
  Pump();
}

void MainWindow::ClickMenu(const char16_t* AMenu, const char16_t* AEntry) {
  auto find = [](TzqBarItemLinks* ALinks, const char16_t* ACaption) -> TzqBarItemLink* {
    for (Integer i = 0; i < ALinks->Count(); ++i)
      if (ALinks->Items(i)->Caption() == ACaption) return ALinks->Items(i);
    ADD_FAILURE() << "no menu entry " << S(ACaption);
    return nullptr;
  };
  TzqBarItemLink* menu = find(Menu->ItemLinks(), AMenu);
  if (!menu) return;
  ClickRect(static_cast<TControl*>(Menu->Control()), menu->ItemRect());
  auto* sub = static_cast<TzqBarSubItem*>(menu->Item());
  // Looked up only after the click above was pumped, since the menu's window must be open and
  // visible before an entry's rectangle can be clicked.
  auto* window = dynamic_cast<TzqBarSubMenuControl*>(sub->ItemLinks()->BarControl());
  if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) {
    ADD_FAILURE() << "the " << S(AMenu) << " menu did not open";
    return;
  }
  if (TzqBarItemLink* entry = find(sub->ItemLinks(), AEntry)) ClickRect(window, entry->ItemRect());
}

}  // namespace mwtest
