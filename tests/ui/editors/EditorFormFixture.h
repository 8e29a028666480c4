#pragma once
// A shown form on the headless display with the editor units started, an
// ordinary edit to move the focus to, and input sent as a user gives it.

#include <gtest/gtest.h>

#include <string>

#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"

class EditorFormFixture : public testing::Test {
 protected:
  // ARegisterUnit starts what the editors need; without AOtherTop (< 0) the
  // form holds no other edit.
  void StartForm(void (*ARegisterUnit)(), Integer AFormHeight = 200, Integer AOtherTop = 150) {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    ARegisterUnit();
    InitializeUnits();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, AFormHeight);
    Form->Show();
    if (AOtherTop >= 0) {
      Other = new TEdit(Form);
      Other->SetParent(Form);
      Other->SetBounds(10, AOtherTop, 100, 21);
    }
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  void Type(const std::u16string& AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  void Key(uint8_t AKey) {
    Drv->PressKey(AKey);
    Application->ProcessMessages();
  }
  void KeyWith(uint8_t AModifier, uint8_t AKey) {
    Drv->KeyDown(AModifier);
    Drv->PressKey(AKey);
    Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }
  void Leave() {
    Other->SetFocus();
    Application->ProcessMessages();
  }
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TEdit* Other = nullptr;
};
