#pragma once
// The set-up the bar tests share: the bar unit started as the program starts
// it, on a fresh window manager, with a form to own the managers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/TestSupport.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBar.h"

class TBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBar::RegisterUnit();
    InitializeUnits();
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Form = new TForm(nullptr);
  }
  void TearDown() override {
    delete Form;
    Application->OnException = nullptr;
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  static Integer ManagerCount() { return zqBar::BarManagerList()->Count(); }
  // The form description of a component, as text.
  static String WriteText(TComponent* ARoot) {
    TMemoryStream binary;
    WriteComponentToStream(&binary, ARoot);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    return UTF8ToString(std::string(static_cast<const char*>(text.Memory()), size_t(text.Size())));
  }

  TForm* Form = nullptr;
  std::vector<std::string> Errors;
};

// A bar window answering what a toolbar or menu window would supply, with
// nothing of its own: the test bar windows start from it.
class TAnsweringBarControl : public TCustomzqBarControl {
 public:
  using TCustomzqBarControl::TCustomzqBarControl;
  void Hide() override { SetVisible(false); }
  void UpdateFont() override {}
  bool IsMainMenuBar() override { return false; }
  bool IsStatusBar() override { return false; }
  Integer GetBeginGroupSize() override { return 6; }
  TBitmap* GetBackgroundBitmap() override { return nullptr; }
  TCustomzqBarControlViewInfoFactory GetViewInfoClass() override {
    return [](TCustomzqBarControl* b) { return new TCustomzqBarControlViewInfo(b); };
  }
  void SetMarkState(TzqBarMarkState AValue) override { FMarkState = AValue; }
  void RepaintItemControl(TzqBarItemControl*) override {}
};
