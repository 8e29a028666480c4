/*
 * Each test starts with a fresh form and ends by deleting it before the units stop. A test calls
 * NewGrid for a shown grid, hangs rows under it with the static Add helpers, changes the tree, and
 * compares TreeText with an expected string. The helpers work on the grid passed in, so Drv and
 * Form are the only shared state.
 */
#pragma once
// A form on the headless display with a vertical grid's units started, and
// short ways to build a tree of rows and to read it back as text.

#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

class VerticalGridFixture : public testing::Test {
 protected:
  void SetUp() override {
    Drv = qvTest::StartControlUnits([] {
      cxTextEdit::RegisterUnit();
      cxVGrid::RegisterUnit();
    });
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 260);
  }
  void TearDown() override {
    // The form owns the grid, so deleting it frees the grid while the control units are still
    // running.
    delete Form;
    qvTest::StopControlUnits();
  }
  TcxVerticalGrid* NewGrid() {
    auto* grid = new TcxVerticalGrid(Form);
    grid->SetName(u"Grid1");
    grid->SetParent(Form);
    grid->SetBounds(8, 8, 320, 200);
    Form->Show();
    Application->ProcessMessages();
    return grid;
  }
  static TcxCategoryRow* AddCategory(TcxCustomVerticalGrid* AGrid, TcxCustomRow* AParent, const String& ACaption) {
    // The cast relies on AddChild creating a row of the class it is given.
    auto* row = static_cast<TcxCategoryRow*>(AGrid->AddChild(AParent, TcxCategoryRow::StaticClass()));
    row->Properties()->SetCaption(ACaption);
    return row;
  }
  static TcxEditorRow* AddText(TcxCustomVerticalGrid* AGrid, TcxCustomRow* AParent, const String& ACaption) {
    auto* row = static_cast<TcxEditorRow*>(AGrid->AddChild(AParent, TcxEditorRow::StaticClass()));
    row->Properties()->SetCaption(ACaption);
    row->Properties()->SetEditPropertiesClassName(u"TcxTextEditProperties");
    return row;
  }
  static String CaptionOf(TcxCustomRow* ARow) {
    // Rows whose properties carry no single caption show up as a question mark.
    if (auto* p = dynamic_cast<TcxCaptionRowProperties*>(ARow->PropertiesObject())) return p->Caption();
    return u"?";
  }
  // "Video(Codec,Frame size),Audio(Sample rate)": the tree in order.
  static String TreeText(TcxCustomRow* AParent) {
    // Recurses depth first, so a childless parent gives an empty string and a leaf gets no
    // parentheses.
    String text;
    for (Integer i = 0; i < AParent->Count(); ++i) {
      TcxCustomRow* row = AParent->GetRow(i);
      if (i > 0) text += u",";
      text += CaptionOf(row);
      if (row->Count() > 0) text += u"(" + TreeText(row) + u")";
    }
    return text;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};
