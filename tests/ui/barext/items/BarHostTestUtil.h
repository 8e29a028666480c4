#pragma once
// The set-up the tests of the spin edit, the control container and the
// list-like items share: the extended items started as the program starts
// them, a form with a bar manager and one docked toolbar, a user's mouse and
// keys through the headless driver, and the driver's clock run by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/bars/zqBar.h"

class TBarHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    qvUnits::Clear();
    zqBarExtItems::RegisterUnit();
    InitializeUnits();
    qvClock::Drive(true);
    zqBar::ResetKeyboardState();
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.what()); };
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 640, 320);
    Form->SetName(u"HostForm");
    Manager = new TzqBarManager(Form);
    Manager->SetName(u"BarManager");
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 240, 120, 24);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
  }
  void TearDown() override {
    delete Form;
    Application->OnException = nullptr;
    if (qvClock::Driven()) qvClock::Drive(false);
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  template <class T>
  T* AddItem(const char16_t* AName) {
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetName(AName);
    return item;
  }
  void Show() {
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    Other->SetFocus();
    Application->ProcessMessages();
  }
  TzqBarItemLink* LinkOf(TzqBarItem* AItem) { return AItem->GetLinks(0); }
  TCustomzqBarControl* BarWindow(TzqBarItem* AItem) {
    return dynamic_cast<TCustomzqBarControl*>(LinkOf(AItem)->BarControl());
  }
  // A point of a rectangle in the item's bar window, on the screen.
  TPoint ScreenPoint(TzqBarItem* AItem, const TPoint& AClient) { return BarWindow(AItem)->ClientToScreen(AClient); }
  static TRect WindowRect(HWND AWnd) {
    RECT r{};
    GetWindowRect(AWnd, &r);
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // Moves without letting the clock run, so that running timers keep their time.
  void MoveTo(const TPoint& AScreen) {
    Drv->MoveMouse(AScreen.X, AScreen.Y);
    Application->ProcessMessages();
  }
  void ClickAt(const TPoint& AScreen) {
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    MoveTo(AScreen);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  // Lets the driver's clock run on, the message loop with it.
  void Wait(Integer AMs) {
    for (Integer t = 0; t < AMs; t += 10) {
      qvClock::Advance(10'000);
      Application->ProcessMessages();
    }
  }
  bool SavePicture(const TRect& AArea, const std::string& AFile, std::vector<HWND> AMore = {}) {
    std::vector<HWND> windows{Form->Handle()};
    windows.insert(windows.end(), AMore.begin(), AMore.end());
    return qvTest::SaveScreenToPng(*Drv, AArea, windows, AFile);
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TzqBarManager* Manager = nullptr;
  TEdit* Other = nullptr;
  TzqBar* Bar = nullptr;
  std::vector<std::string> Errors;
};
