#pragma once
// A fresh headless window manager with the units that library controls need
// started, and its end, for the fixtures of control-level tests.

#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace qvTest {

// AMoreUnits registers further units after the control units, before they start.
inline THeadlessDriver* StartControlUnits(void (*AMoreUnits)() = nullptr) {
  qvWm::ResetForTests();
  THeadlessDriver* driver = &qvHeadless::Driver();
  Application->Handle();
  qvUnits::Clear();
  zqCore::RegisterUnit();
  cxControls::RegisterUnit();
  cxControls::RegisterControlUnit();
  cxLookAndFeelPainters::RegisterUnit();
  cxLookAndFeels::RegisterUnit();
  zqOffice11::RegisterUnit();
  if (AMoreUnits) AMoreUnits();
  InitializeUnits();
  return driver;
}

inline void StopControlUnits() {
  FinalizeUnits();
  qvUnits::Clear();
  while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
  qvWm::ResetForTests();
}

}  // namespace qvTest
