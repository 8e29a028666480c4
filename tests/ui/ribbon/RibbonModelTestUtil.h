#pragma once
// A form with a bar manager, toolbars and a ribbon, over flat-sheet skins
// the tests register themselves. The ribbon never gets a window handle.

#include <string>
#include <vector>

#include "../bars/BarsTestUtil.h"
#include "tests/ui/ribbon/skins/RibbonSkinTestUtil.h"
#include "core/TypInfo.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/ribbon/skins/zqBarSkin.h"
#include "ui/ribbon/skins/zqRibbonSkinsUnit.h"
#include "ui/ribbon/zqRibbon.h"

// The ribbon as a form streams it: the published class is the program's own.
class TTestRibbon : public TzqCustomRibbon {
  QV_CLASS(TTestRibbon, TzqCustomRibbon)
 public:
  explicit TTestRibbon(TComponent* AOwner) : TzqCustomRibbon(AOwner, StaticClass()) {}
  // How often the overridable click steps ran: a descendant sees each click.
  Integer HelpButtonSteps = 0, MoreCommandsSteps = 0;

 protected:
  void DoHelpButtonClick() override {
    ++HelpButtonSteps;
    TzqCustomRibbon::DoHelpButtonClick();
  }
  void DoMoreCommandsExecute() override {
    ++MoreCommandsSteps;
    TzqCustomRibbon::DoMoreCommandsExecute();
  }
};

class TRibbonModelTest : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    AddFlatSkin<TzqBlueRibbonSkin>(u"RIBBONCOMMON", u"RIBBONBLUE", u"FORMBLUE");
    AddFlatSkin<TzqBlueRibbon2010Skin>(u"RIBBONCOMMON2010", u"RIBBONBLUE2010", u"FORMBLUE2010");
    AddFlatSkin<TzqBlackRibbonSkin>(u"RIBBONCOMMON", u"RIBBONBLACK", u"FORMBLACK");
    zqRibbon::RegisterUnit();
    InitializeUnits();
    RegisterClass(TTestRibbon::StaticClass());
    Form->SetName(u"Form");
    Manager = new TzqBarManager(Form);
    Manager->SetName(u"Manager");
    Manager->SetScaled(false);
    Ribbon = new TTestRibbon(Form);
    Ribbon->SetName(u"Ribbon1");
    // a parent to be streamed with the form; the form gets no window
    Ribbon->SetParent(Form);
    Ribbon->SetBarManager(Manager);
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    zqRibbonSkins::UnregisterRibbonSkins();
    UnRegisterClass(TTestRibbon::StaticClass());
    TBarsTest::TearDown();
  }
  template <class TSkin>
  static void AddFlatSkin(const char16_t* ACommon, const char16_t* AScheme, const char16_t* AForm) {
    auto* skin = new qvRibbonTest::TFlatSheetSkin<TSkin>(ACommon, AScheme, AForm);
    skin->InitializeSkin();
    if (zqBarSkin::BarSkinManager()->AddSkin(skin) < 0) delete skin;
  }
  TzqBar* Bar(const char16_t* AName) {
    TzqBar* bar = Manager->Bars()->Add();
    bar->SetName(AName);
    bar->SetCaption(AName);
    return bar;
  }
  TzqRibbonTab* Tab(const char16_t* ACaption) {
    TzqRibbonTab* tab = Ribbon->Tabs()->Add();
    tab->SetCaption(ACaption);
    return tab;
  }

  TzqBarManager* Manager = nullptr;
  TTestRibbon* Ribbon = nullptr;
};
