#pragma once
// The converter's main window as its form description gives it
// (forms/ConverterBars.dfm), shown on the headless display, for the tests
// that look at the bars of a real form.

#include "BarsTestUtil.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"

class TConverterBarsForm : public TForm {
  QV_CLASS(TConverterBarsForm, TForm)
 public:
  using TForm::TForm;
  // The converter's handler: toolbars dock nowhere else.
  void ManagerDocking(TObject*, TzqBarDockingStyle, TObject*, bool& CanDocking) { CanDocking = false; }
};

namespace qvTest {
// A new form read from the converter's form description (not shown).
TConverterBarsForm* ReadConverterBarsForm();
}  // namespace qvTest

class ConverterBarsTest : public TBarsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new toolbar docked at the top below the others, with buttons of these captions.
  TzqBar* AddToolbar(const char16_t* ACaption, std::initializer_list<const char16_t*> AButtons);
  static TzqBarControl* Window(TzqBar* ABar) { return ABar->BarControl(); }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TzqBar* Menu = nullptr;
  TzqBar* Tools = nullptr;
};
