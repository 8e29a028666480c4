/*
 * Gives each test a fresh form and helpers that put grids and columns on it. The form owns what
 * the helpers create, so TearDown frees it all by deleting the form.
 */
#pragma once
// A form on the headless display with the units an editing control needs
// and the test classes registered.

#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/vgrid/VGridTestControl.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGridConsts.h"

class VGridFixture : public testing::Test {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits([] {
      cxTextEdit::RegisterUnit();
      cxVGridConsts::RegisterUnit();
    });
    vgridTest::RegisterTestClasses();
    // The log is global, so entries from an earlier test would otherwise remain.
    vgridTest::Log.clear();
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 200);
  }
  void TearDown() override {
    // The form goes first, while the units its controls rely on are still running.
    delete Form;
    qvTest::StopControlUnits();
  }
  // On the form, which is shown when asked.
  TTestGrid* NewGrid(bool AShow = true) {
    auto* grid = new TTestGrid(Form);
    grid->SetParent(Form);
    grid->SetBounds(10, 10, 200, 120);
    if (AShow) ShowForm();
    return grid;
  }
  TTestColumn* NewColumn(TTestGrid* AGrid, const String& APropertiesClassName = u"TcxTestTextEditProperties") {
    auto* column = new TTestColumn(Form);
    // Set before the column joins the grid, so the grid receives it with its editor properties
    // already chosen.
    column->SetPropertiesClassName(APropertiesClassName);
    column->SetEditingControl(AGrid);
    return column;
  }
  void ShowForm() {
    Form->Show();
    Application->ProcessMessages();
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};
