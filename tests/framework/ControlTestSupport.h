#pragma once
// What the framework's tests share: a clean window manager and application
// per test, input injected through the headless display, and small controls
// of the tests' own (a panel, a button, a label, a timer) that publish their
// properties so that form descriptions can hold them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Forms.h"
#include "platform/headless/HeadlessDriver.h"

class TCustomComboBox;

namespace fwtest {

class TFrameworkTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Handles every waiting message.
  void Pump() { Application->ProcessMessages(); }
  // A click at a client point of a control, as the user gives it.
  void ClickAt(TControl* Control, Integer X, Integer Y, TMouseButton Button = mbLeft);
  void MoveTo(TControl* Control, Integer X, Integer Y);
  // A combo box's list opened by a click on its arrow, then Escape: the list
  // closes and keeps the pick it had.
  void EscapeOnOpenList(TCustomComboBox* Combo);

  THeadlessDriver* Drv = nullptr;
  // Messages of exceptions that reached the application.
  std::vector<std::string> Errors;
};

class TTestPanel : public TCustomControl {
  QV_CLASS(TTestPanel, TCustomControl)
 public:
  explicit TTestPanel(TComponent* AOwner);
  Integer Paints = 0;

 protected:
  void Paint() override;
};

// Clicks on a release over it; "&" in its caption makes an accelerator; a
// default button takes Return and a cancel button Escape; a modal result
// closes a modal form.
class TTestButton : public TCustomControl {
  QV_CLASS(TTestButton, TCustomControl)
 public:
  explicit TTestButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  Integer ModalResult() const { return FModalResult; }
  void SetModalResult(Integer Value) { FModalResult = Value; }
  void Click() override;

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  bool FDefault = false, FCancel = false;
  Integer FModalResult = 0;
};

class TTestLabel : public TGraphicControl {
  QV_CLASS(TTestLabel, TGraphicControl)
 public:
  explicit TTestLabel(TComponent* AOwner);
  Integer Paints = 0;

 protected:
  void Paint() override;
};

class TTestTimer : public TComponent {
  QV_CLASS(TTestTimer, TComponent)
 public:
  explicit TTestTimer(TComponent* AOwner);
  ~TTestTimer() override;
  Integer Interval() const { return FInterval; }
  void SetInterval(Integer Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  void Loaded() override;

 private:
  void Update();
  void WndProc(TMessage& Message);
  HWND FWindow = nullptr;
  Integer FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
};

// Registers the test classes for form descriptions.
void RegisterTestClasses();

// Adds a form description (text) as the program's form resource of that name.
void AddFormResource(const char16_t* Name, const char* Text);

}  // namespace fwtest
