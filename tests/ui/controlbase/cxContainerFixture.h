/*
 * Gives the container tests a fresh window manager, started units and one form, and takes all of
 * it down again after each test. SetUp clears the unit list, registers the units and initializes
 * them before it creates the form, and TearDown deletes the forms before it finalizes the units.
 * TTestContainer answers the container's virtual questions from plain fields and opens protected
 * methods to the tests, while TTestInnerEdit passes its keys through a container.
 */
#pragma once
// What the container suites share: the units the containers need, a form on
// the memory display, and a container whose class questions a test can set.

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

class TTestContainer : public TcxContainer {
 public:
  explicit TTestContainer(TComponent* AOwner, bool AParentColorByDefault = false)
      : TcxContainer(AOwner), ParentColorByDefault(AParentColorByDefault) {
    // The base constructor cannot reach the override of DefaultParentColor, because this part of
    // the object does not exist yet while it runs. The parent colour is therefore initialized
    // here, once the field has its value.
    if (ParentColorByDefault) InitParentColor();
  }
  bool ParentColorByDefault = false;
  bool MirrorsScrollBars = false;
  bool RefusesMenuPoints = false;
  bool DefaultParentColor() override { return ParentColorByDefault; }
  bool CanShowPopupMenuAt(const TPoint&) override { return !RefusesMenuPoints; }
  bool HasScrollBars() override { return MirrorsScrollBars; }
  using TcxContainer::CalculateViewInfo;
  using TcxContainer::CheckInternalControls;
  using TcxContainer::CreateWindowRegion;
  using TcxContainer::GetBorderExtent;
  using TcxContainer::GetChildControlVisibleBounds;
  using TcxContainer::GetShadowBounds;
  using TcxContainer::GetVisibleBounds;
  using TcxContainer::SetScrollBarsParameters;
  void Designing(bool On) { SetComponentState(csDesigning, On); }
};

// A framework edit that hands its keys to its container, as the editors' inner edits do.
class TTestInnerEdit : public TEdit, public IcxContainerInnerControl {
 public:
  TTestInnerEdit(TComponent* AOwner, TcxContainer* AContainer) : TEdit(AOwner), FContainer(AContainer) {
    SetBorderStyle(bsNone);
  }
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return FContainer; }

 protected:
  // The container sees the key first and may use it up by setting it to 0; the edit then gets
  // nothing.
  void KeyDown(WORD& Key, TShiftState Shift) override {
    TcxContainerAccess::KeyDown(FContainer, Key, Shift);
    if (Key) TEdit::KeyDown(Key, Shift);
  }

 private:
  TcxContainer* FContainer;
};

class cxContainerFixture : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqOffice11::RegisterUnit();
    cxContainer::RegisterUnit();
    InitializeUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 260);
    Form->SetColor(clBtnFace);
  }
  void TearDown() override {
    // Form is deleted here, so a test or derived fixture that frees it earlier has to point it at
    // another form or at null.
    delete Form;
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    FinalizeUnits();
    qvUnits::Clear();
    qvWm::ResetForTests();
  }
  TTestContainer* NewContainer(Integer X, Integer Y, Integer W, Integer H) {
    auto* c = new TTestContainer(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  void Pump() { Application->ProcessMessages(); }
  // The colour of a pixel of the form, as 0x00RRGGBB.
  uint32_t PixelAt(TWinControl* AControl, Integer X, Integer Y) {
    HDC dc = GetDC(AControl->Handle());
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(AControl->Handle(), dc);
    return c;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};
