#pragma once
// A shown form with a ribbon whose tabs hold groups of buttons, on the
// headless display, for the tests of the group windows, the groups dock and
// the minimized ribbon's popup.

#include <string>

#include "../../support/TestSupport.h"
#include "RibbonModelTestUtil.h"
#include "core/Clock.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/ribbon/zqRibbonGroupBar.h"
#include "ui/ribbon/zqRibbonGroupsDockViewInfo.h"

class TRibbonGroupsTest : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
    Form->SetBounds(40, 40, 700, 320);
    Ribbon->SetColorSchemeName(u"Blue");
    Home = Ribbon->Tabs()->Count() > 0 ? Ribbon->Tabs()->Items(0) : Tab(u"Home");
    Home->SetCaption(u"Home");
  }
  void TearDown() override {
    qvClock::Drive(false);
    TRibbonModelTest::TearDown();
  }
  void ShowForm() {
    Form->Show();
    Application->ProcessMessages();
  }
  // A group on ATab of a new toolbar with small buttons of these captions.
  TzqBar* AddGroup(TzqRibbonTab* ATab, const char16_t* AName, std::initializer_list<const char16_t*> AButtons) {
    String name;
    for (const char16_t* c = AName; *c; ++c)
      if (*c != u' ') name += *c;
    TzqBar* bar = Bar(name.c_str());
    bar->SetCaption(AName);
    for (const char16_t* caption : AButtons) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    ATab->AddToolBar(bar);
    Application->ProcessMessages();
    return bar;
  }
  static TzqRibbonGroupBarControl* Window(TzqBar* ABar) {
    return dynamic_cast<TzqRibbonGroupBarControl*>(ABar->BarControl());
  }
  TzqRibbonGroupsDockControlViewInfo* DockInfo(TzqRibbonTab* ATab) { return ATab->DockControl()->ViewInfo(); }
  // The window's rectangle on the screen.
  static TRect ScreenRect(TWinControl* AControl) { return zqRibbonGroupBar::WindowScreenRect(AControl->Handle()); }
  void Relayout() {
    Ribbon->Changed();
    Application->ProcessMessages();
  }
  bool Save(const std::string& AName) { return Drv->SaveToPng(Form->Handle(), AName); }

  THeadlessDriver* Drv = nullptr;
  TzqRibbonTab* Home = nullptr;
};
