// A vertical grid whose rows name no editor: each row gets the default
// editor of its value type, and the Boolean row's check box edits in place.

#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/controls/cxCurrencyEdit.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

constexpr LCID kDefaultEditorsEnUS = 0x0409;

class cxDefaultEditorsGridTest : public testing::Test {
 protected:
  // Saves the thread locale and settings first, then fixes both to en-US, because the expected
  // "5/20/2024" and "$1,234.57" hold only there.
  void SetUp() override {
    SavedSettings = FormatSettings();
    SavedLocale = GetThreadLocale();
    SetThreadLocale(kDefaultEditorsEnUS);
    GetLocaleFormatSettings(kDefaultEditorsEnUS, FormatSettings());
    Drv = qvTest::StartControlUnits([] {
      cxEditRepositoryItems::RegisterUnit();
      cxVGrid::RegisterUnit();
    });
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 360, 200);
  }
  // The form goes before the control units are stopped, since its controls rely on them; the
  // locale and settings are restored last.
  void TearDown() override {
    delete Form;
    qvTest::StopControlUnits();
    SetThreadLocale(SavedLocale);
    FormatSettings() = SavedSettings;
  }
  // Sets the value type before the value. The type is what later decides the row's editor, as no
  // editor is named here.
  TcxEditorRow* AddRow(TcxVerticalGrid* AGrid, const String& ACaption, const String& AValueType,
                       const Variant& AValue) {
    auto* row = static_cast<TcxEditorRow*>(AGrid->AddChild(nullptr, TcxEditorRow::StaticClass()));
    row->Properties()->SetCaption(ACaption);
    row->Properties()->DataBinding()->SetValueType(AValueType);
    row->Properties()->SetValue(AValue);
    return row;
  }
  // The rectangle comes from the grid's view info, so it is meaningful only after a layout. It is
  // the display area of the row's first value, in the grid's client coordinates.
  static TRect ValueRect(TcxVerticalGrid* AGrid, TcxCustomRow* ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(AGrid->ViewInfo());
    return info->GetRowViewInfo(ARow)->ValuesInfo()[0]->DisplayRect;
  }

  TFormatSettings SavedSettings;
  LCID SavedLocale = 0;
  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

TEST_F(cxDefaultEditorsGridTest, RowsWithoutAnEditorShowTheirValueTypesEditorAndTheCheckBoxEditsInPlace) {
  auto* grid = new TcxVerticalGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(8, 8, 330, 140);
  grid->OptionsView()->SetRowHeaderWidth(110);
  TcxEditorRow* flag = AddRow(grid, u"Deinterlace", u"Boolean", Variant(true));
  TcxEditorRow* date = AddRow(grid, u"Recorded", u"DateTime", Variant::FromDate(EncodeDate(2024, 5, 20)));
  // A currency variant is built from an integer scaled by 10000: 12345678 stands for 1234.5678,
  // which shows as "$1,234.57" at two decimals.
  TcxEditorRow* price = AddRow(grid, u"Price", u"Currency", Variant::FromCurrency(12345678));
  TcxEditorRow* title = AddRow(grid, u"Title", u"String", Variant(u"Holiday"));
  Form->Show();
  // Brings the view info up to date with the added rows before ValueRect reads it.
  grid->LayoutChanged();
  Application->ProcessMessages();

  // A null Shown skips the text comparison, as for the check box row, which is checked by its
  // properties class alone.
  struct Case {
    TcxEditorRow* Row;
    TClass Properties;
    const char16_t* Shown;
  };
  const Case cases[] = {
      {flag, TcxCheckBoxProperties::StaticClass(), nullptr},
      {date, TcxDateEditProperties::StaticClass(), u"5/20/2024"},
      {price, TcxCurrencyEditProperties::StaticClass(), u"$1,234.57"},
      {title, TcxTextEditProperties::StaticClass(), u"Holiday"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Row->Properties()->Caption()));
    EXPECT_EQ(nullptr, c.Row->Properties()->GetEditProperties()) << "the row names no editor";
    // The row's own properties are null, so what the edit container hands out here is the default
    // chosen from the value type.
    TcxCustomEditProperties* properties = c.Row->Properties()->EditContainer()->PropertiesValue();
    ASSERT_NE(nullptr, properties);
    EXPECT_EQ(c.Properties, properties->ClassType());
    if (c.Shown) {
      EXPECT_EQ(String(c.Shown), properties->GetDisplayText(c.Row->Properties()->Value()));
    }
  }

  // A click on the box (centred in its cell): the grid's check box takes it
  // and clears the value.
  const TRect cell = ValueRect(grid, flag);
  // The driver moves and clicks in screen coordinates, hence the conversion from the grid's client
  // area.
  const TPoint at = grid->ClientToScreen(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
  Drv->MoveMouse(at.X, at.Y);
  Application->ProcessMessages();
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_EQ(flag, grid->FocusedRow());
  // One click has to do three things: focus the row, open the check box in place and toggle it, so
  // the value goes from true to false.
  ASSERT_NE(nullptr, dynamic_cast<TcxCustomCheckBox*>(grid->InplaceEditor()));
  EXPECT_FALSE(grid->InplaceEditor()->EditValue().AsBoolean());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "vgrid-default-editors.png"));
}

}  // namespace
