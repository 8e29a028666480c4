// A ribbon on a ribbon form with a window of its own, drawn through the
// fake desktop composition: the tests that look at a whole ribbon as a user
// sees it share its making.
#pragma once

#include <memory>

#include "RibbonModelTestUtil.h"
#include "tests/ui/ribbon/form/RibbonFormTestUtil.h"
#include "ui/ribbon/form/zqRibbonForm.h"

class TRibbonHostFormTest : public TRibbonModelTest {
 protected:
  // The form at 40,40, AWidth wide, its ribbon on the flat blue scheme.
  void MakeHost(Integer AWidth) {
    Dwm = std::make_unique<qvRibbonFormTest::TDwmFakeScope>();
    Host = new TzqRibbonHostForm(nullptr);
    Host->SetPosition(poDesigned);
    Host->SetBounds(40, 40, AWidth, 330);
    Host->SetCaption(u"Quenvar Video Converter");
    HostManager = new TzqBarManager(Host);
    HostManager->SetMenuAnimations(maNone);
    HostRibbon = new TTestRibbon(Host);
    HostRibbon->SetParent(Host);
    HostRibbon->SetBarManager(HostManager);
    HostRibbon->SetColorSchemeName(u"Blue");
  }
  void FreeHost() {
    delete Host;
    Host = nullptr;
    Dwm.reset();
  }
  void Pump() { Application->ProcessMessages(); }

  std::unique_ptr<qvRibbonFormTest::TDwmFakeScope> Dwm;
  TzqRibbonHostForm* Host = nullptr;
  TzqBarManager* HostManager = nullptr;
  TTestRibbon* HostRibbon = nullptr;
};
