#pragma once
// The set-up the bar-extension tests share: the bar unit, the bar hint unit
// and the extended items started as the program starts them, on a fresh
// window manager, and a form described as the converter describes its own:
// a bar manager with a toolbar holding a button, a static item and a
// progress item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/hints/zqBarHint.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBar.h"

// The form the descriptions name.
class TBarExtForm : public TForm {
  QV_CLASS(TBarExtForm, TForm)
 public:
  using TForm::TForm;
};

// A form description of tests/ui/barext/forms, as the tests of the bars keep
// theirs.
inline String BarExtForm(const char* AFileName) {
  return UTF8ToString(qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/barext/forms/" + AFileName));
}

// The converter's own form: its open button's shortcut Ctrl+O is 0x4000 + 'O'.
inline String BarExtFormText() { return BarExtForm("BarExt.dfm"); }

class TBarExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqBarHint::RegisterUnit();
    zqBarExtItems::RegisterUnit();
    InitializeUnits();
    RegisterClass(TBarExtForm::StaticClass());
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Drv = &qvHeadless::Driver();
    qvClock::Drive(true);
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Application->OnException = nullptr;
    UnRegisterClass(TBarExtForm::StaticClass());
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
    qvClock::Drive(false);
  }

  // Reads the form, shows it at (60, 60) and lets it paint.
  void ShowForm(const String& AText = BarExtFormText()) {
    Form = static_cast<TBarExtForm*>(ReadComponentFromText(AText, new TBarExtForm(nullptr)));
    Form->SetBounds(60, 60, 640, 240);
    Manager = static_cast<TzqBarManager*>(Form->FindComponent(u"BarManager"));
    Form->Show();
    Application->ProcessMessages();
  }
  template <class T>
  T* Find(const char16_t* AName) const {
    return static_cast<T*>(Form->FindComponent(AName));
  }
  TzqBar* ToolBar() const { return Manager->Bars()->Items(0); }
  TzqBarControl* ToolBarWindow() const { return ToolBar()->BarControl(); }
  TzqBarItemControl* ControlOf(TzqBarItem* AItem) const {
    for (Integer i = 0; i < AItem->LinkCount(); ++i)
      if (AItem->GetLinks(i)->Control()) return AItem->GetLinks(i)->Control();
    return nullptr;
  }
  // Lets the driver's clock run on, the message loop with it.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  void MoveToItem(TzqBarItem* AItem) {
    TzqBarItemControl* control = ControlOf(AItem);
    ASSERT_NE(nullptr, control);
    const TRect r = control->GetItemBounds();
    const TPoint p = ToolBarWindow()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  static TzqBarHintWindow* HintWindow() { return dynamic_cast<TzqBarHintWindow*>(zqBarHints::HintWindow()); }
  bool SavePicture(const TRect& AArea, const std::string& AFile) {
    std::vector<HWND> windows{Form->Handle()};
    if (zqBarHints::HintWindow() && zqBarHints::HintWindow()->HandleAllocated())
      windows.push_back(zqBarHints::HintWindow()->Handle());
    return qvTest::SaveScreenToPng(*Drv, AArea, windows, AFile);
  }

  THeadlessDriver* Drv = nullptr;
  TBarExtForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  std::vector<std::string> Errors;
};
