#include "MainWindowFixture.h"

#include "ui/bars/zqBar.h"

namespace mwtest {

const char16_t* const ToolbarCaptions[9] = {
    u"Convert Video  ", u"  Split Video  ", u"  Join Video  ",  u"  Rip DVD  ", u"   Settings    ",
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

}  // namespace mwtest
