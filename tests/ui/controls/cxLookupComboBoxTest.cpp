/*
 * Drives a lookup combo box and its drop-down grid on a headless display with simulated mouse and
 * keys, then checks the text shown, the key stored, the rows, the dataset position and some
 * pixels. The fixture offers two lists of cities: a SQLite file with the whole table, loaded
 * through a form description, and a memory dataset with the first five rows. Tests over the file
 * skip themselves when sqlite3 is missing; the others need no file. Keys are the ids counted from
 * 1, so an expected key is a city's place in the table. Later tests work on the properties without
 * a combo box, on the registry of default editors and on the filter helper.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/DB.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/MemoryDataSet.h"
#include "framework/SqliteDataSet.h"
#include "platform/WinUser.h"
#include "tests/support/SqliteRun.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxDBEditRepository.h"
#include "ui/controls/cxDBLookupComboBox.h"
#include "ui/controls/cxEditDBRegisteredRepositoryItems.h"
#include "ui/controls/cxEditRepositoryItems.h"
#include "ui/controls/cxLookupDBGrid.h"
#include "ui/editors/cxDBEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"

// A grid of its own, named by a descendant of the combo box properties.
class TTestLookupGrid : public TcxCustomLookupDBGrid {
  QV_CLASS(TTestLookupGrid, TcxCustomLookupDBGrid)
 public:
  using TcxCustomLookupDBGrid::TcxCustomLookupDBGrid;
};
QV_CLASS_IMPL(TTestLookupGrid, TcxCustomLookupDBGrid)

class TTestLookupComboBoxProperties : public TcxLookupComboBoxProperties {
  QV_CLASS(TTestLookupComboBoxProperties, TcxLookupComboBoxProperties)
 public:
  using TcxLookupComboBoxProperties::TcxLookupComboBoxProperties;
  // The properties ask this for the class of the grid they make, so Grid() of these properties is
  // a TTestLookupGrid without any further set-up.
  TClass GetLookupGridClass() override { return TTestLookupGrid::StaticClass(); }
};
QV_CLASS_IMPL(TTestLookupComboBoxProperties, TcxLookupComboBoxProperties)

namespace cxLookupComboBoxTestImpl {

// Id, city, country; ids run from 1 in this order.
const char16_t* const kComboCities[][2] = {
    {u"Amsterdam", u"NL"}, {u"Berlin", u"DE"},     {u"Bern", u"CH"},     {u"Brussels", u"BE"},  {u"Dublin", u"IE"},
    {u"Lisbon", u"PT"},    {u"London", u"GB"},     {u"Madrid", u"ES"},   {u"Oslo", u"NO"},      {u"Paris", u"FR"},
    {u"Prague", u"CZ"},    {u"Rome", u"IT"},       {u"Sofia", u"BG"},    {u"Stockholm", u"SE"}, {u"Vienna", u"AT"},
    {u"Vilnius", u"LT"},   {u"Warsaw", u"PL"},     {u"Zagreb", u"HR"},   {u"Athens", u"GR"},    {u"Bratislava", u"SK"},
    {u"Budapest", u"HU"},  {u"Copenhagen", u"DK"}, {u"Helsinki", u"FI"}, {u"Riga", u"LV"}};
// Must equal the number of rows in kComboCities: the loop that writes the SQL script runs up to
// it, and the scroll bar tests calculate record positions from it.
constexpr Integer kComboCityCount = 24;

// The right and bottom edges are outside, so a point that passes is a valid pixel index once the
// rectangle's corner is subtracted.
bool Holds(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

class cxLookupComboBoxTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxEditDBRegisteredRepositoryItems::RegisterUnit, 260, 200); }

  // A database file with the cities; empty when sqlite3 is missing.
  std::string MakeCitiesDatabase() {
    // The directory is held by the fixture rather than by this method, because the query opens the
    // file after this method has returned.
    FDir = std::make_unique<qvTest::TTempDir>("qv-lookup-combo");
    const std::string file = StringToUTF8(FDir->File("cities.db"));
    const std::string script = StringToUTF8(FDir->File("cities.sql"));
    {
      // The braces close the stream before sqlite3 runs, so the script is completely written when
      // it is read.
      std::ofstream out(script);
      out << "CREATE TABLE cities(id INTEGER PRIMARY KEY, name TEXT, country TEXT);\n";
      // The id is the index plus one: Berlin at index 1 gets id 2. Names go between single quotes
      // as they are, so the table must not contain an apostrophe.
      for (Integer i = 0; i < kComboCityCount; ++i)
        out << "INSERT INTO cities VALUES(" << i + 1 << ", '" << StringToUTF8(kComboCities[i][0]) << "', '"
            << StringToUTF8(kComboCities[i][1]) << "');\n";
    }
    std::string output;
    // The output is collected so that the expectation below can show what sqlite3 said when the
    // script fails.
    const TSqliteRun made = RunSqlite({"-batch", file, ".read " + script}, output);
    // Callers take the empty name as the sign to skip, which keeps a missing tool from counting as
    // a failed test.
    if (made == TSqliteRun::Missing) return std::string();
    // A failed script is recorded without stopping here, since an ASSERT cannot be used in a
    // method that returns a value. The caller goes on with the file name.
    EXPECT_EQ(made, TSqliteRun::Done) << output;
    return file;
  }

  // A combo box on the form, where the tests click and type.
  TcxLookupComboBox* NewCombo() {
    // The form owns the combo box, so a test need not delete it. A test that makes several deletes
    // each before the next, because they all get the same place.
    auto* combo = new TcxLookupComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 10, 200, 21);
    return combo;
  }

  // The cities in memory and a source on them, both owned by the form.
  TDataSource* MemoryCitySource() {
    // The form as owner keeps both alive beyond this call; the caller gets the source and reaches
    // the dataset through it.
    auto* cities = new TMemoryDataSet(Form);
    MakeMemoryCities(*cities);
    auto* source = new TDataSource(Form);
    source->SetDataSet(cities);
    return source;
  }

  // The cities in memory, with persistent fields so that a lookup field can join them.
  void MakeMemoryCities(TMemoryDataSet& ACities) {
    ACities.FieldDefs()->Add(u"id", DB::ftInteger);
    ACities.FieldDefs()->Add(u"name", DB::ftString, 20);
    ACities.FieldDefs()->Add(u"country", DB::ftString, 2);
    // The columns have to be described before this call, which builds the dataset from them;
    // appending needs the dataset it creates.
    ACities.CreateDataSet();
    // Five rows are enough to tell the cases apart: Amsterdam, Berlin, Bern, Brussels and Dublin,
    // ids 1 to 5. Three begin with B and two of those with Be, which the filter test counts on.
    for (Integer i = 0; i < 5; ++i) {
      ACities.Append();
      ACities.FieldByName(u"id")->SetAsInteger(i + 1);
      ACities.FieldByName(u"name")->SetAsString(kComboCities[i][0]);
      ACities.FieldByName(u"country")->SetAsString(kComboCities[i][1]);
      ACities.Post();
    }
    // Appending leaves the cursor on Dublin, the last record; the tests start from Amsterdam.
    ACities.First();
  }

  // Reads the description into the fixture's form.
  void ReadIntoForm(const std::string& ADescription) {
    ReadComponentFromText(UTF8ToString(ADescription), Form);
    // Lets messages queued while reading be handled before a test looks at the controls.
    Application->ProcessMessages();
  }

  // Builds the query, its source and the combo box from text, as a stored form would. AExtra lands
  // inside the City object after its other settings, so it must be whole lines that end in a line
  // break, such as "    EditValue = 3\n". The query is ordered by id, so row 0 holds id 1 and Down
  // from one city leads to the next id.
  TcxLookupComboBox* LoadCityCombo(const std::string& AFile, const std::string& AExtra = std::string()) {
    ReadIntoForm(
        "object Dialog: TForm\n"
        "  object Cities: TSqliteQuery\n"
        "    DatabaseName = '" +
        AFile +
        "'\n"
        "    SQL.Strings = (\n"
        "      'SELECT id, name, country FROM cities ORDER BY id')\n"
        "    Active = True\n"
        "  end\n"
        "  object CitySource: TDataSource\n"
        "    DataSet = Cities\n"
        "  end\n"
        "  object City: TcxLookupComboBox\n"
        "    Left = 10\n"
        "    Top = 10\n"
        "    Width = 200\n"
        "    Properties.KeyFieldNames = 'id'\n"
        "    Properties.ListColumns = <\n"
        "      item\n"
        "        FieldName = 'name'\n"
        "      end\n"
        "      item\n"
        "        Caption = 'Land'\n"
        "        FieldName = 'country'\n"
        "        Width = 50\n"
        "      end>\n"
        "    Properties.ListOptions.GridLines = glBoth\n"
        "    Properties.ListSource = CitySource\n" +
        AExtra +
        "  end\n"
        "end\n");
    // Gives null when the name is missing or belongs to another class, which is why the callers
    // assert on the result before using it.
    return dynamic_cast<TcxLookupComboBox*>(Form->FindComponent(u"City"));
  }

  // The driver takes screen positions while the tests think in client coordinates of a control;
  // the mouse and pixel helpers both convert here.
  TPoint ScreenPoint(TWinControl* AControl, Integer X, Integer Y) {
    POINT p{X, Y};
    ClientToScreen(AControl->Handle(), &p);
    return TPoint{p.X, p.Y};
  }
  // Handling the messages after the move lets the control react to the mouse, for example by
  // focusing the row under it, before a press or a check follows.
  void MoveTo(TWinControl* AControl, Integer X, Integer Y) {
    const TPoint p = ScreenPoint(AControl, X, Y);
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // The messages are handled between press and release as well, so the control has dealt with the
  // press before the button comes up.
  void ClickAt(TWinControl* AControl, Integer X, Integer Y) {
    MoveTo(AControl, X, Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Into the text area, left of the button.
  void ClickInto(TcxCustomEdit* AEdit) { ClickAt(AEdit, 20, AEdit->Height() / 2); }
  // What the display shows at a point of the control, as 0x00RRGGBB.
  uint32_t ScreenPixel(TWinControl* AControl, Integer X, Integer Y) {
    const TPoint p = ScreenPoint(AControl, X, Y);
    // Pixels belong to a top-level window. For the grid in an open drop-down that is the popup
    // window and not the form, so the root is looked up from the control.
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(GetAncestor(AControl->Handle(), GA_ROOT));
    // No colour of the form 0x00RRGGBB has its top byte set, so this value makes a comparison for
    // equality fail when the point is off the surface.
    if (!surface || !cxLookupComboBoxTestImpl::Holds(surface->Rect, p)) return 0xFFFFFFFFu;
    // Pixels lie row after row. On a surface 200 wide, the point 3 down and 5 across is at 3 * 200
    // + 5 = 605.
    const size_t row = size_t(p.Y - surface->Rect.Top) * size_t(surface->Rect.Width());
    return surface->Pixels[row + size_t(p.X - surface->Rect.Left)];
  }
  // A COLORREF has red in its lowest byte, the surface has blue there, so the outer bytes change
  // places: 0x00112233 becomes 0x00332211. System colours such as clBtnFace must go through
  // ColorToRGB first.
  static uint32_t PixelOf(COLORREF AColor) {
    return (uint32_t(AColor & 0xFF) << 16) | (uint32_t(AColor) & 0xFF00u) | ((uint32_t(AColor) >> 16) & 0xFFu);
  }
  // A lookup field "city" of APeople, joining its "cityid" to ACities' ids and showing their names.
  static TField* AddCityLookupField(TComponent* AOwner, TMemoryDataSet& APeople, TDataSet& ACities) {
    // The key field is an ordinary integer field and is made first, because the lookup field below
    // refers to it by name. AOwner owns both fields. The caller still has to create APeople's data
    // afterwards.
    auto* cityRef = new TIntegerField(AOwner);
    cityRef->SetFieldName(u"cityid");
    cityRef->SetDataSet(&APeople);
    auto* cityName = new TStringField(AOwner);
    cityName->SetFieldName(u"city");
    cityName->SetFieldKind(fkLookup);
    cityName->SetLookupDataSet(&ACities);
    cityName->SetKeyFields(u"cityid");
    cityName->SetLookupKeyFields(u"id");
    cityName->SetLookupResultField(u"name");
    // Joins the dataset last, when the lookup is fully described.
    cityName->SetDataSet(&APeople);
    return cityName;
  }
  // Turns a null or unset value into -1. Ids start at 1, so a missing key cannot pass for a city
  // and a failed check prints a plain number.
  static Integer KeyOf(const Variant& AValue) {
    return VarIsNull(AValue) || VarIsEmpty(AValue) ? -1 : AValue.AsInteger();
  }

  // Null until MakeCitiesDatabase runs. It keeps the directory with the database in existence for
  // the rest of the test.
  std::unique_ptr<qvTest::TTempDir> FDir;
};

}  // namespace cxLookupComboBoxTestImpl

using cxLookupComboBoxTestImpl::cxLookupComboBoxTest;
using cxLookupComboBoxTestImpl::kComboCities;
using cxLookupComboBoxTestImpl::kComboCityCount;

// ---- the combo box end to end ----

TEST_F(cxLookupComboBoxTest, AComboFromAFormDescriptionFindsBerlinAsTypedAndStoresItsKey) {
  const std::string file = MakeCitiesDatabase();
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TcxLookupComboBox* combo = LoadCityCombo(file);
  ASSERT_NE(combo, nullptr);
  TcxLookupComboBoxProperties* properties = combo->Properties();
  ASSERT_EQ(properties->ListColumns()->Count(), 2);
  // Nobody sets these names: they follow from the FieldName of the two column items in the
  // description.
  EXPECT_EQ(properties->ListFieldNames(), u"name;country");
  EXPECT_EQ(properties->ListColumns()->Items(1)->Caption(), u"Land");
  // The description gives the source by name; this proves the name was resolved to the component
  // on the same form.
  EXPECT_EQ(properties->ListSource(), Form->FindComponent(u"CitySource"));
  EXPECT_EQ(properties->KeyFieldNames(), u"id");
  // Without grid mode the list holds all 24 records and not just the ones in view.
  EXPECT_EQ(properties->Grid()->RowCount(), kComboCityCount);

  ClickInto(combo);
  ASSERT_TRUE(combo->Focused());
  // Both Berlin and Bern begin with these letters; Berlin is completed because it comes first in
  // the list.
  Type(u"be");
  EXPECT_EQ(combo->Text(), u"Berlin");
  Key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  // Enter stores the id of the found row, 2, while the box goes on showing the name.
  EXPECT_EQ(KeyOf(combo->EditValue()), 2);
  EXPECT_EQ(combo->Text(), u"Berlin");

  // Escape leaves the stored key as it was.
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // Two steps take the focused row from Berlin to Brussels, so a key stored by mistake would show
  // as 4 instead of 2.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(KeyOf(combo->EditValue()), 2);
  EXPECT_EQ(combo->Text(), u"Berlin");

  // Down in the open list and Enter take another city.
  Key(VK_F4);
  // The list opens on the stored city, so one step from Berlin, id 2, reaches Bern, id 3.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(KeyOf(combo->EditValue()), 3);
  EXPECT_EQ(combo->Text(), u"Bern");
  // Losing the focus must not alter the text or fall back to an earlier city.
  Leave();
  EXPECT_EQ(combo->Text(), u"Bern");
}

// Grid mode works on the dataset with part of its records loaded, so typed text has to be found by
// searching the query. The second half writes the combo box out and checks which settings appear
// in the text.
TEST_F(cxLookupComboBoxTest, AComboInGridModeFindsTheCityInTheQueryAndWritesItsSettingsBack) {
  const std::string file = MakeCitiesDatabase();
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TcxLookupComboBox* combo = LoadCityCombo(file, "    Properties.GridMode = True\n");
  ASSERT_NE(combo, nullptr);
  TcxLookupComboBoxProperties* properties = combo->Properties();
  ASSERT_TRUE(properties->GridMode());
  EXPECT_TRUE(properties->Grid()->IsGridMode());
  ClickInto(combo);
  // Vienna has id 15 and Vilnius id 16, so the earlier one is completed. Both lie well down the
  // query, beyond its first rows.
  Type(u"vi");
  EXPECT_EQ(combo->Text(), u"Vienna");
  Key(VK_RETURN);
  EXPECT_EQ(KeyOf(combo->EditValue()), 15);
  Leave();
  EXPECT_EQ(combo->Text(), u"Vienna");
  // A key the query does not hold shows no text.
  combo->SetEditValue(Variant(500));
  EXPECT_EQ(combo->Text(), u"");

  // Written back: what was set, and nothing the columns and options left at their defaults.
  TMemoryStream stream;
  // The stream holds the binary form; it is turned into text so that settings can be searched for
  // by name.
  WriteComponentToStream(&stream, combo);
  const std::string text =
      StringToUTF8(ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()))));
  // The source is written with its form's name, Dialog.CitySource, because the combo box alone is
  // the root of this stream.
  for (const char* expected : {"Properties.GridMode = True", "Properties.KeyFieldNames = 'id'", "FieldName = 'name'",
                               "Caption = 'Land'", "Width = 50", "Properties.ListSource = Dialog.CitySource"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The description sets GridLines to glBoth, yet it is absent because that is the default.
  // ListFieldNames would repeat the columns, and 'name' is a caption that the first column takes
  // from its field and was never given.
  for (const char* absent : {"ListFieldNames", "GridLines", "MinWidth", "Caption = 'name'", "SortOrder"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

// Each published setting of the list's columns and options that differs from
// its default is written with the form and comes back.
TEST_F(cxLookupComboBoxTest, TheListsColumnAndOptionSettingsComeBackFromTheForm) {
  // Reading a form back creates its components by class name, which requires the class to be
  // registered.
  RegisterClasses({TcxLookupComboBox::StaticClass()});
  // A separate form without an owner, so the whole of it can be written, destroyed and compared
  // with the form read from it.
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Lists");
  auto* saved = new TcxLookupComboBox(written.get());
  saved->SetParent(written.get());
  saved->SetName(u"City");
  TcxLookupComboBoxProperties* properties = saved->Properties();
  TcxLookupDBGridColumn* column = properties->ListColumns()->Add();
  column->SetFieldName(u"name");
  column->SetCaption(u"Stadt");
  column->SetFixed(true);
  column->SetHeaderAlignment(taCenter);
  column->SetMinWidth(30);
  column->SetSorting(false);
  column->SetWidth(80);
  // This column gets nothing but its field name, so the checks at the end can tell a value left at
  // its default from one that was stored.
  properties->ListColumns()->Add()->SetFieldName(u"country");
  TcxLookupDBGridOptions* options = properties->ListOptions();
  options->SetAnsiSort(true);
  options->SetCaseInsensitive(true);
  options->SetColumnSorting(false);
  options->SetFocusRowOnMouseMove(false);
  options->SetGridLines(glVertical);
  options->SetRowSelect(false);
  options->SetShowHeader(false);
  options->SetSyncMode(true);
  // The form is handed over here. The saved combo box, its column and its options must not be used
  // after this line; the checks go through the loaded one.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxLookupComboBox*>(read->FindComponent(u"City"));
  ASSERT_NE(nullptr, loaded);
  TcxLookupDBGridColumns* columns = loaded->Properties()->ListColumns();
  ASSERT_EQ(2, columns->Count());
  TcxLookupDBGridColumn* first = columns->Items(0);
  EXPECT_EQ(String(u"name"), first->FieldName());
  EXPECT_EQ(String(u"Stadt"), first->Caption());
  EXPECT_TRUE(first->Fixed());
  EXPECT_EQ(taCenter, first->HeaderAlignment());
  EXPECT_EQ(30, first->MinWidth());
  EXPECT_FALSE(first->Sorting());
  EXPECT_EQ(80, first->Width());
  TcxLookupDBGridColumn* second = columns->Items(1);
  EXPECT_EQ(String(u"country"), second->FieldName());
  // The column can still report a caption and a width without having been given one. These flags
  // show that such worked-out values were not written as if someone had set them.
  EXPECT_FALSE(second->IsCaptionAssigned());
  EXPECT_FALSE(second->IsWidthAssigned());
  EXPECT_TRUE(second->Sorting());
  TcxLookupDBGridOptions* back = loaded->Properties()->ListOptions();
  EXPECT_TRUE(back->AnsiSort());
  EXPECT_TRUE(back->CaseInsensitive());
  EXPECT_FALSE(back->ColumnSorting());
  EXPECT_FALSE(back->FocusRowOnMouseMove());
  EXPECT_EQ(glVertical, back->GridLines());
  EXPECT_FALSE(back->RowSelect());
  EXPECT_FALSE(back->ShowHeader());
  EXPECT_TRUE(back->SyncMode());
}

// The key takes part in form storage in both directions: read at load, written after a change,
// left out when there is none.
TEST_F(cxLookupComboBoxTest, TheEditValueIsReadFromTheFormAndWrittenBackUnlessNull) {
  const std::string file = MakeCitiesDatabase();
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TcxLookupComboBox* combo = LoadCityCombo(file, "    EditValue = 3\n");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(KeyOf(combo->EditValue()), 3);
  EXPECT_EQ(combo->Text(), u"Bern");
  // Writes the combo box afresh at each call, so every check sees its state at that moment.
  auto written = [&] {
    TMemoryStream stream;
    WriteComponentToStream(&stream, combo);
    return StringToUTF8(
        ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()))));
  };
  // The user picks another city; the form keeps that key.
  ClickInto(combo);
  // The list opens on Bern, the key from the form, so one Down leads to Brussels with id 4.
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_RETURN);
  Leave();
  EXPECT_EQ(combo->Text(), u"Brussels");
  // The line break in the searched text makes the whole number count: "EditValue = 40" would not
  // match.
  EXPECT_NE(written().find("EditValue = 4\n"), std::string::npos) << written();
  // A null key means nothing is chosen, and the setting then has to be missing from the text
  // altogether, not written as an empty value.
  combo->SetEditValue(Variant::Null());
  EXPECT_EQ(written().find("EditValue"), std::string::npos) << written();
}

// Follows one open drop-down from its size through sorting, hovering and painting to the closing
// click. The steps build on each other: the row under the mouse depends on the sort, and the final
// text on the row hovered before.
TEST_F(cxLookupComboBoxTest, TheDropDownShowsWholeRowsSortsByItsHeaderAndFollowsTheMouse) {
  const std::string file = MakeCitiesDatabase();
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  TcxLookupComboBox* combo = LoadCityCombo(file);
  ASSERT_NE(combo, nullptr);
  TcxCustomLookupDBGrid* grid = combo->Properties()->Grid();
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // DropDownRows rows under the header, whole rows only.
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  // Both heights are asked from the grid, since they depend on the font and the painter; the test
  // fixes the relation between them and no pixel counts.
  const Integer header = viewInfo->HeadersRect.Height();
  const Integer row = viewInfo->GetRowHeight();
  EXPECT_GT(header, 0);
  // With a header of 18 and rows of 17, for example, this would be 18 + 8 * 17 = 154, with no
  // strip of a ninth row.
  EXPECT_EQ(grid->ClientHeight(), header + 8 * row);
  EXPECT_EQ(viewInfo->VisibleRowCount, 8);
  // Either width will do: the list's preferred one, or that of the combo box less two pixels.
  EXPECT_EQ(
      grid->ClientWidth() >= combo->Properties()->GetListPreferredWidth() || grid->ClientWidth() >= combo->Width() - 2,
      true);

  // A header click sorts; the mouse over a row focuses it.
  const TRect nameHeader = viewInfo->Columns(0)->Bounds;
  // The middle of the header is clicked to stay away from its edges. The click has to sort without
  // counting as a choice, so the list is still open afterwards.
  ClickAt(grid, (nameHeader.Left + nameHeader.Right) / 2, (nameHeader.Top + nameHeader.Bottom) / 2);
  EXPECT_EQ(grid->Columns()->Items(0)->SortOrder(), soAscending);
  EXPECT_TRUE(combo->DroppedDown());
  const TRect third = viewInfo->Rows(2)->Bounds;
  MoveTo(grid, third.Left + 30, third.Top + row / 2);
  // The view may have scrolled, so the expected row is counted from the top row in view and not
  // from the start of the list.
  EXPECT_EQ(grid->FocusedRowIndex(), grid->TopRowIndex() + 2);
  TcxCustomDataController* data = grid->DataController();
  EXPECT_EQ(data->GetDisplayText(data->GetRowInfo(0).RecordIndex, 0), u"Amsterdam");
  // Athens has id 19 and stands far down in the order of the query. Finding it second shows that
  // the rows were really sorted by name.
  EXPECT_EQ(data->GetDisplayText(data->GetRowInfo(1).RecordIndex, 0), u"Athens");
  // Remembered while the list is open; after the closing click the combo box must show this same
  // city.
  const String hovered = data->GetDisplayText(data->GetRowInfo(grid->FocusedRowIndex()).RecordIndex, 0);

  RECT edit{};
  GetWindowRect(combo->Handle(), &edit);
  RECT popup{};
  GetWindowRect(combo->PopupWindow()->Handle(), &popup);
  // The popup is a window of its own, so both handles are passed to get the box and its list into
  // one picture.
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{edit.Left - 10, edit.Top - 10, edit.Left + 250, popup.Bottom + 10},
                                      {Form->Handle(), combo->PopupWindow()->Handle()}, "lookup-combo-grid.png"));
  EXPECT_TRUE(viewInfo->Rows(2)->IsFocused);
  // One-pixel lines in the button face colour; the focused row in the painter's selection colour.
  const uint32_t face = PixelOf(ColorToRGB(clBtnFace));
  const TRect firstCell = viewInfo->Rows(0)->Cells(0)->Bounds;
  // The last pixel line of a row carries the horizontal grid line and the last column of a cell
  // the vertical one. The line above it, checked next, must differ, which proves that the grid
  // line is one pixel thick.
  EXPECT_EQ(ScreenPixel(grid, firstCell.Left + 40, viewInfo->Rows(0)->Bounds.Bottom - 1), face);
  EXPECT_EQ(ScreenPixel(grid, firstCell.Right - 1, viewInfo->Rows(0)->Bounds.Top + 3), face);
  EXPECT_NE(ScreenPixel(grid, firstCell.Left + 40, viewInfo->Rows(0)->Bounds.Bottom - 2), face);
  // Row 2 is the one the mouse hovered over, so it is the one that has to be painted as focused.
  const TRect focusedCell = viewInfo->Rows(2)->Cells(0)->Bounds;
  EXPECT_EQ(ScreenPixel(grid, focusedCell.Right - 8, (focusedCell.Top + focusedCell.Bottom) / 2),
            PixelOf(ColorToRGB(grid->GetLookAndFeelPainter()->DefaultSelectionColor())));

  // A click on the focused row takes it.
  ClickAt(grid, third.Left + 30, third.Top + row / 2);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), hovered);
}

// ---- grid mode over the query ----

TEST_F(cxLookupComboBoxTest, GridModeScrollsTheQueryAtTheLoadedEdgesAndNumbersTheScrollBarByRecords) {
  const std::string file = MakeCitiesDatabase();
  if (file.empty()) GTEST_SKIP() << "sqlite3 is not installed";
  // The dataset, source and grid are put together by hand here, without a combo box, so that the
  // buffer size and the height can be chosen for the test.
  auto* query = new TSqliteQuery(Form);
  query->SetDatabaseName(UTF8ToString(file));
  query->SQL()->SetText(u"SELECT id, name, country FROM cities ORDER BY id");
  query->Open();
  auto* source = new TDataSource(Form);
  source->SetDataSet(query);
  auto* grid = new TcxLookupDBGrid(Form);
  grid->SetParent(Form);
  TcxLookupGridDBDataController* data = grid->DataController();
  // Ten records of the 24 are loaded at a time. That is more than the six rows in view, so
  // scrolling inside the loaded rows and moving the dataset can be told apart.
  data->DataModeController()->SetGridModeBufferCount(10);
  data->DataModeController()->SetGridMode(true);
  grid->SetKeyFieldNames(u"id");
  grid->SetDataSource(source);
  grid->CreateAllColumns();
  // The height is that of six rows with both borders, plus three pixels. The extra strip is too
  // small for a seventh row and must not be counted as one.
  grid->SetBounds(5, 5, 280, grid->GetPopupHeight(6) + 2 * grid->ViewInfo()->BorderSize + 3);
  Application->ProcessMessages();
  ASSERT_TRUE(grid->IsGridMode());
  ASSERT_EQ(grid->RowCount(), 10);
  const Integer visible = grid->ViewInfo()->VisibleRowCount;
  ASSERT_EQ(visible, 6);
  // Columns were made for all fields in the query's order, id, name, country, so column 1 is the
  // name.
  auto focusedCity = [&] { return data->GetDisplayText(data->FocusedRecordIndex(), 1); };

  // At the dataset's start: nothing before the loaded rows, more after them.
  EXPECT_EQ(grid->ScrollBarOffsetBegin(), 0);
  EXPECT_EQ(grid->ScrollBarOffsetEnd(), 1);
  grid->SetFocus();
  Application->ProcessMessages();
  // Nine steps from row 0 stay within the ten loaded rows and end on the last of them, Paris,
  // without moving the loaded part.
  for (Integer i = 0; i < 9; ++i) Key(VK_DOWN);
  EXPECT_EQ(grid->FocusedRowIndex(), 9);
  EXPECT_EQ(focusedCity(), kComboCities[9][0]);
  // Down at the last loaded row moves the dataset by one record.
  Key(VK_DOWN);
  // The row index stays at 9 while the city changes from Paris to Prague: the loaded part has slid
  // from records 1 to 10 to records 2 to 11. A record now lies before it, so the begin offset
  // turns to 1.
  EXPECT_EQ(grid->FocusedRowIndex(), 9);
  EXPECT_EQ(focusedCity(), kComboCities[10][0]);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->ScrollBarOffsetBegin(), 1);
  EXPECT_EQ(grid->ScrollBarOffsetEnd(), 1);

  // A sequenced dataset numbers the scroll bar by its records.
  ASSERT_TRUE(grid->UsesRecordNumberScrollBar());
  TcxControlScrollBar* bar = grid->VScrollBar();
  ASSERT_NE(bar, nullptr);
  // This is 24 + 6 - 2 = 28. A scroll bar's thumb goes no further than Max - PageSize + 1 = 28 - 6
  // + 1 = 23, the position of the last record counted from 0.
  EXPECT_EQ(bar->Max(), kComboCityCount + visible - 2);
  EXPECT_EQ(bar->PageSize(), visible);
  // Prague is record 11, and the bar counts from 0.
  EXPECT_EQ(bar->Position(), 10);
  // The bar's down arrow steps the focused record as Down does.
  ASSERT_TRUE(bar->Visible());
  // Three pixels from the bottom lies on the bar's down arrow, below the track.
  ClickAt(bar, bar->Width() / 2, bar->Height() - 3);
  EXPECT_EQ(focusedCity(), kComboCities[11][0]);
  // RecNo counts from 1 and the bar from 0, so Rome is record 12 at position 11.
  EXPECT_EQ(query->RecNo(), 12);
  EXPECT_EQ(bar->Position(), 11);

  // At the end: more before the rows, nothing after them.
  KeyWith(VK_CONTROL, VK_END);
  // Ctrl+End has to reach Riga, the dataset's last record, and not just the last of the rows
  // loaded so far.
  EXPECT_EQ(focusedCity(), kComboCities[kComboCityCount - 1][0]);
  EXPECT_EQ(grid->ScrollBarOffsetBegin(), 1);
  EXPECT_EQ(grid->ScrollBarOffsetEnd(), 0);
  EXPECT_EQ(bar->Position(), kComboCityCount - 1);
  // Up on the first loaded row moves the dataset back.
  KeyWith(VK_CONTROL, VK_HOME);
  EXPECT_EQ(focusedCity(), kComboCities[0][0]);
  EXPECT_EQ(grid->ScrollBarOffsetBegin(), 0);
}

// ---- the data-bound lookup ----

TEST_F(cxLookupComboBoxTest, AMissingKeyShowsNoTextAndGridModeKeepsTheMissUntilThePropertiesChange) {
  // Made on the form, so source and dataset outlive the properties below, which live on the stack.
  TDataSource& source = *MemoryCitySource();
  // The cast holds because MemoryCitySource puts a TMemoryDataSet behind its source.
  auto& cities = static_cast<TMemoryDataSet&>(*source.DataSet());
  TcxLookupComboBoxProperties properties;
  properties.SetKeyFieldNames(u"id");
  properties.SetListFieldNames(u"name");
  properties.SetListSource(&source);
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(2)), u"Berlin");
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(99)), u"");

  // The switch makes lookups go to the dataset itself. Key 99 is asked for once before the record
  // exists, which is what puts the miss in the cache.
  properties.SetGridMode(true);
  EXPECT_TRUE(properties.Grid()->IsGridMode());
  EXPECT_FALSE(properties.UsesIncrementalFiltering());
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(3)), u"Bern");
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(99)), u"");
  // Added behind the list's back, as another program would add it.
  cities.DisableControls();
  cities.Append();
  cities.FieldByName(u"id")->SetAsInteger(99);
  cities.FieldByName(u"name")->SetAsString(u"Atlantis");
  cities.Post();
  // The miss is cached...
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(99)), u"");
  // ...until the properties change.
  properties.SetCaseSensitiveSearch(true);
  // The key is a number, so case has no bearing on the match; it is the change of a property that
  // makes the lookup search again.
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(99)), u"Atlantis");
  // Comes after the last lookup, since the announcement it lets through could refresh the list and
  // hide what the cache does.
  cities.EnableControls();
}

// With several key fields an edit value is an array with one element per field, so an empty value
// must have that shape as well. The end of the test changes the fields and checks that shape and
// input rules follow.
TEST_F(cxLookupComboBoxTest, TwoKeyFieldsMakeAnEmptyValueOfTwoNulls) {
  TDataSource& source = *MemoryCitySource();
  TcxLookupComboBox* combo = NewCombo();
  combo->Properties()->SetListSource(&source);
  combo->Properties()->SetKeyFieldNames(u"id;country");
  combo->Properties()->SetListFieldNames(u"name");
  const Variant empty = combo->GetEmptyEditValue();
  ASSERT_TRUE(VarIsArray(empty));
  EXPECT_EQ(VarArrayLowBound(empty, 1), 0);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 1);
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {0})));
  EXPECT_TRUE(VarIsNull(VarArrayGet(empty, {1})));
  // A record's key is the pair of its key fields.
  const Variant berlin = VarArrayOf({Variant(2), Variant(u"DE")});
  // The pair has to be given in the order of KeyFieldNames, id before country.
  const Integer record = combo->Properties()->DataController()->FindRecordIndexByKey(berlin);
  ASSERT_GE(record, 0);
  EXPECT_EQ(combo->Properties()->GetLookupDisplayText(berlin), u"Berlin");

  // With a single key field the empty value is a plain null again and no longer an array.
  combo->Properties()->SetKeyFieldNames(u"id");
  EXPECT_TRUE(VarIsNull(combo->GetEmptyEditValue()));
  // Typed characters are the list field's own.
  EXPECT_TRUE(combo->IsValidInputChar(u'a'));
  // Now the list shows an integer field, so the box refuses letters and takes digits.
  combo->Properties()->SetListFieldNames(u"id");
  EXPECT_FALSE(combo->IsValidInputChar(u'a'));
  EXPECT_TRUE(combo->IsValidInputChar(u'7'));
}

// When the key is the shown field itself, typed text can be stored without a row for it. This is
// the one arrangement in these tests where a value outside the list is kept.
TEST_F(cxLookupComboBoxTest, AFreeListWhoseKeyIsTheListFieldStoresTheTypedText) {
  TDataSource& source = *MemoryCitySource();
  TcxLookupComboBox* combo = NewCombo();
  TcxLookupComboBoxProperties* properties = combo->Properties();
  properties->SetListSource(&source);
  // The key is the first of the list fields set next, and this match is what IsKeyDisplayField
  // reports.
  properties->SetKeyFieldNames(u"name");
  properties->SetListFieldNames(u"name;country");
  // The style allows text that is not in the list; together with the key being the shown field it
  // makes the edit value the text itself.
  properties->SetDropDownListStyle(lsEditList);
  EXPECT_TRUE(properties->IsKeyDisplayField());
  EXPECT_TRUE(properties->IsEditValueText());
  Application->ProcessMessages();
  ClickInto(combo);
  Type(u"Atlantis");
  // Atlantis is not among the cities, so leaving the box shows whether the text is stored or
  // thrown away.
  Leave();
  EXPECT_EQ(VarToStr(combo->EditValue()), u"Atlantis");
  EXPECT_EQ(combo->Text(), u"Atlantis");
  // A fixed list with that key shows the key itself without looking it up.
  properties->SetDropDownListStyle(lsEditFixedList);
  EXPECT_FALSE(properties->IsEditValueText());
  Variant shown;
  properties->PrepareDisplayValue(Variant(u"Oslo"), shown, false);
  EXPECT_EQ(VarToStr(shown), u"Oslo");
}

// In a free list whose key is the list field, Enter keeps the text as typed:
// a completion taken back with Delete, or a text no city begins with, is not
// replaced by the row the list showed last.
TEST_F(cxLookupComboBoxTest, EnterInAnOpenFreeListKeepsTheTypedTextThatMatchesNoCity) {
  TDataSource& source = *MemoryCitySource();
  // Typing "Ber" is completed to Berlin, and Delete takes back "lin", leaving "Ber". "Atl" starts
  // on Amsterdam with its first letter and matches nothing from the second. The last case leaves
  // the completion alone, so Enter takes Berlin.
  struct TCase {
    const char16_t* Typed;
    bool DeleteTail;
    const char16_t* Text;
  } cases[] = {{u"Ber", true, u"Ber"}, {u"Atl", false, u"Atl"}, {u"Ber", false, u"Berlin"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Typed) + (c.DeleteTail ? " Delete" : ""));
    TcxLookupComboBox* combo = NewCombo();
    TcxLookupComboBoxProperties* properties = combo->Properties();
    properties->SetListSource(&source);
    properties->SetKeyFieldNames(u"name");
    properties->SetListFieldNames(u"name;country");
    properties->SetDropDownListStyle(lsEditList);
    Application->ProcessMessages();
    ClickInto(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    Type(c.Typed);
    if (c.DeleteTail) {
      // Makes sure there is a completed tail for Delete to remove; otherwise the case would pass
      // without testing anything.
      ASSERT_EQ(combo->Text(), u"Berlin");
      Key(VK_DELETE);
    }
    Key(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), c.Text);
    // Leaving the box must store the same text as Enter showed, so value and text are checked
    // again afterwards.
    Leave();
    EXPECT_EQ(VarToStr(combo->EditValue()), c.Text);
    EXPECT_EQ(combo->Text(), c.Text);
    // Removed before the next round, which puts a new combo box on the same spot; with both there,
    // the click could reach the old one.
    delete combo;
  }
}

// Typing into an open list filters its rows, and the drop-down follows with
// its height: whole rows, as many as are left.
TEST_F(cxLookupComboBoxTest, TypingFiltersTheOpenListAndItsHeightFollows) {
  TDataSource& source = *MemoryCitySource();
  TcxLookupComboBox* combo = NewCombo();
  TcxLookupComboBoxProperties* properties = combo->Properties();
  properties->SetListSource(&source);
  properties->SetKeyFieldNames(u"id");
  properties->SetListFieldNames(u"name");
  Application->ProcessMessages();
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomLookupDBGrid* grid = properties->Grid();
  TcxLookupGridViewInfo* viewInfo = grid->ViewInfo();
  const Integer header = viewInfo->HeadersRect.Height();
  const Integer row = viewInfo->GetRowHeight();
  // There are just five cities, fewer than the drop-down's row limit, so the list is as high as
  // its rows need.
  EXPECT_EQ(grid->ClientHeight(), header + 5 * row);
  // The letters add up. "b" leaves Berlin, Bern and Brussels, "be" leaves two. No city begins with
  // "bex", so x changes nothing, and the following r makes "ber" with the same two rows, which
  // shows that x was not kept.
  struct TStep {
    const char16_t* Typed;
    const char16_t* Text;
    Integer Rows;
  } steps[] = {{u"b", u"Berlin", 3}, {u"e", u"Berlin", 2}, {u"x", u"Berlin", 2}, {u"r", u"Berlin", 2}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(StringToUTF8(step.Typed));
    Type(step.Typed);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), step.Text);
    EXPECT_EQ(grid->RowCount(), step.Rows);
    // Checked after each letter: the height is always the header plus the rows left, three and
    // then two.
    EXPECT_EQ(grid->ClientHeight(), header + step.Rows * row);
  }
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(grid->RowCount(), 5) << "closing ends the filter";
}

// While the list is open the arrows, pages and Ctrl+Home/End move in it;
// Home and End alone, and Alt with an arrow, stay with the text.
TEST_F(cxLookupComboBoxTest, TheOpenListTakesArrowsPagesAndCtrlHomeEnd) {
  TDataSource& source = *MemoryCitySource();
  TcxLookupComboBox* combo = NewCombo();
  TcxLookupComboBoxProperties* properties = combo->Properties();
  properties->SetListSource(&source);
  properties->SetKeyFieldNames(u"id");
  properties->SetListFieldNames(u"name");
  Application->ProcessMessages();
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomLookupDBGrid* grid = properties->Grid();
  // Row is the focused row expected after the key, and -1 means the list must have closed. The
  // steps run on one open list, so each starts where the one before ended, and the closing step
  // has to be last.
  struct TStep {
    uint8_t Modifier;
    uint8_t Key;
    Integer Row;
  } steps[] = {
      {0, VK_DOWN, 0},          {0, VK_DOWN, 1}, {VK_CONTROL, VK_END, 4}, {0, VK_HOME, 4},      {0, VK_UP, 3},
      {VK_CONTROL, VK_HOME, 0}, {0, VK_END, 0},  {0, VK_NEXT, 4},         {VK_MENU, VK_UP, -1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(testing::Message() << int(step.Modifier) << "+" << int(step.Key));
    // A modifier of 0 stands for the key alone.
    if (step.Modifier)
      KeyWith(step.Modifier, step.Key);
    else
      Key(step.Key);
    if (step.Row < 0) {
      EXPECT_FALSE(combo->DroppedDown()) << "Alt with an arrow closes the list";
      continue;
    }
    ASSERT_TRUE(combo->DroppedDown());
    // Without a value no row is focused at first, so the first Down gives row 0. Page Down goes
    // from 0 to 4, the last row, as five rows are less than a page.
    EXPECT_EQ(grid->FocusedRowIndex(), step.Row);
  }
}

// In sync mode the list moves the dataset's own cursor, which other controls may share, so closing
// without a choice must undo the movement.
TEST_F(cxLookupComboBoxTest, AListInSyncModeReturnsItsDatasetToTheEditedRecordWhenItCloses) {
  TDataSource& source = *MemoryCitySource();
  auto& cities = static_cast<TMemoryDataSet&>(*source.DataSet());
  TcxLookupComboBox* combo = NewCombo();
  TcxLookupComboBoxProperties* properties = combo->Properties();
  properties->ListOptions()->SetSyncMode(true);
  properties->SetListSource(&source);
  properties->SetKeyFieldNames(u"id");
  properties->SetListFieldNames(u"name");
  // The starting key is Berlin, so there is a definite record to return to.
  combo->SetEditValue(Variant(2));
  Application->ProcessMessages();
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_DOWN);
  // The list browses the dataset itself...
  EXPECT_EQ(cities.FieldByName(u"id")->AsInteger(), 4);
  Key(VK_ESCAPE);
  // ...and goes back to the edited record when it closes without a choice.
  EXPECT_EQ(KeyOf(combo->EditValue()), 2);
  // The box and the dataset are checked separately: the stored key never changed, while the cursor
  // had to be moved back.
  EXPECT_EQ(cities.FieldByName(u"id")->AsInteger(), 2);
}

TEST_F(cxLookupComboBoxTest, ARepositoryItemTakesTheListOutOfThePopupOfThePropertiesItReplaces) {
  TDataSource& source = *MemoryCitySource();
  auto* repository = new TcxEditRepository(Form);
  // The cast holds because the item is created from this very class.
  auto* item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
      repository->CreateItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
  TcxLookupComboBox* combo = NewCombo();
  TcxLookupComboBoxProperties* own = combo->Properties();
  own->SetListSource(&source);
  own->SetKeyFieldNames(u"id");
  own->SetListFieldNames(u"name");
  Application->ProcessMessages();
  // The list is opened and closed once so that its grid is placed in the popup. It stays there
  // after closing, as the assertion on its parent shows.
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Key(VK_ESCAPE);
  ASSERT_FALSE(combo->DroppedDown());
  ASSERT_NE(own->Grid()->Parent(), nullptr);
  // From here the combo box works with the item's properties, so the popup must let go of the grid
  // that belongs to its own ones.
  combo->SetRepositoryItem(item);
  EXPECT_EQ(own->Grid()->Parent(), nullptr);
  combo->SetRepositoryItem(nullptr);
  // Back on its own properties, the user opens the list again and picks a city.
  ClickInto(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // Opening again has to put the grid back into the popup and make it visible; the choice that
  // follows shows that it also works.
  EXPECT_NE(own->Grid()->Parent(), nullptr);
  EXPECT_TRUE(own->Grid()->Visible());
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(VarIsNull(combo->EditValue()));
}

// Goes through the states in order on one set of properties: ruled by a lookup field, released
// from it, and then set by hand with sources that would lead back to the edited dataset.
TEST_F(cxLookupComboBoxTest, ALookupFieldDefinesTheListAndACircularListIsRefused) {
  TMemoryDataSet cities(Form);
  MakeMemoryCities(cities);
  // Owns the fields made with new. It is declared before the people dataset, so it is destroyed
  // after it.
  TComponent owner(nullptr);
  TMemoryDataSet people(&owner);
  auto* name = new TStringField(&owner);
  name->SetFieldName(u"person");
  name->SetSize(20);
  name->SetDataSet(&people);
  auto* cityRef = new TIntegerField(&owner);
  cityRef->SetFieldName(u"cityid");
  cityRef->SetDataSet(&people);
  auto* cityName = new TStringField(&owner);
  cityName->SetFieldName(u"city");
  cityName->SetFieldKind(fkLookup);
  cityName->SetLookupDataSet(&cities);
  cityName->SetKeyFields(u"cityid");
  cityName->SetLookupKeyFields(u"id");
  cityName->SetLookupResultField(u"name");
  cityName->SetDataSet(&people);
  people.CreateDataSet();

  TcxLookupComboBoxProperties properties;
  TcxCustomDBEditDefaultValuesProvider provider;
  provider.SetField(cityName);
  properties.SetIDefaultValuesProvider(&provider);
  // Here the properties take their list from the field the provider names: key, shown field and
  // dataset come from the lookup field and were not set by hand.
  properties.Changed();
  ASSERT_TRUE(properties.IsLookupField());
  // The property itself stays unset. The list hangs on a source of the properties' own, found
  // through LookupSource.
  EXPECT_EQ(properties.ListSource(), nullptr);
  ASSERT_NE(properties.LookupSource(), nullptr);
  EXPECT_EQ(properties.LookupSource()->DataSet(), &cities);
  EXPECT_EQ(properties.KeyFieldNames(), u"id");
  EXPECT_EQ(properties.ListFieldNames(), u"name");
  EXPECT_EQ(properties.ListFieldIndex(), 0);
  EXPECT_EQ(properties.GetEditValueSource(true), evsKey);
  EXPECT_EQ(properties.GetEditValueSource(false), evsText);
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(4)), u"Brussels");

  // Index 0 and a null source are what the properties report already. They are refused all the
  // same, so the refusal does not depend on the value being a new one.
  struct TCase {
    const char* Name;
    std::function<void()> Set;
  } refused[] = {
      {"KeyFieldNames", [&] { properties.SetKeyFieldNames(u"country"); }},
      {"ListFieldIndex", [&] { properties.SetListFieldIndex(0); }},
      {"ListSource", [&] { properties.SetListSource(nullptr); }},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    try {
      c.Set();
      // Reached only when the setter returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), u"Property already defined by lookup field");
    }
  }

  // The field going away leaves the list to the properties again.
  provider.SetField(nullptr);
  properties.Changed();
  EXPECT_FALSE(properties.IsLookupField());
  // With the field gone, the source that was set up for it must no longer feed the list; setting
  // the key field is allowed again.
  EXPECT_EQ(properties.DataController()->DataSource(), nullptr);
  properties.SetKeyFieldNames(u"id");

  // A list over the edited dataset itself.
  TDataSource peopleSource(&owner);
  peopleSource.SetDataSet(&people);
  // The person field belongs to the people dataset, which makes that the edited dataset. Listing
  // it in its own editor would be a circle.
  provider.SetField(name);
  try {
    properties.SetListSource(&peopleSource);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Circular datalinks are not allowed");
  }
  // A refused source must not be left behind in the property.
  EXPECT_EQ(properties.ListSource(), nullptr);

  // A list over a dataset the edited one reads through its masters: the
  // people are the details of a team, the team a detail of a club.
  TMemoryDataSet clubs(&owner), teams(&owner);
  TDataSource clubSource(&owner), teamSource(&owner), citySource(&owner);
  citySource.SetDataSet(&cities);
  clubSource.SetDataSet(&clubs);
  teamSource.SetDataSet(&teams);
  // The chain runs from people through the team source to teams, and from there through the club
  // source to clubs. The club is two steps away, so a check of the direct master alone would miss
  // it.
  teams.SetMasterSource(&clubSource);
  people.SetMasterSource(&teamSource);
  // The cities are outside the chain and must be accepted, which shows that the check does not
  // refuse every source.
  struct TList {
    const char* Name;
    TDataSource* Source;
    bool Circular;
  } lists[] = {{"the team", &teamSource, true}, {"the club", &clubSource, true}, {"the cities", &citySource, false}};
  for (const TList& l : lists) {
    SCOPED_TRACE(l.Name);
    try {
      properties.SetListSource(l.Source);
      EXPECT_FALSE(l.Circular) << "no error";
      EXPECT_EQ(properties.ListSource(), l.Source);
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(l.Circular) << StringToUTF8(e.Message());
      EXPECT_EQ(e.Message(), u"Circular datalinks are not allowed");
    }
  }
  // A master source that goes is no longer walked.
  auto* passing = new TDataSource(nullptr);
  passing->SetDataSet(&teams);
  people.SetMasterSource(passing);
  delete passing;
  EXPECT_EQ(people.MasterSource(), nullptr);
  // The same source was refused above. With the deleted master gone, people no longer leads to
  // teams, so the list is allowed.
  properties.SetListSource(&teamSource);
  EXPECT_EQ(properties.ListSource(), &teamSource);
  // The provider was declared after the properties and is destroyed before them, so they have to
  // let go of it here.
  properties.SetIDefaultValuesProvider(nullptr);
}

TEST_F(cxLookupComboBoxTest, ADescendantsGridClassMakesTheList) {
  TDataSource& source = *MemoryCitySource();
  TTestLookupComboBoxProperties properties;
  ASSERT_NE(nullptr, properties.Grid());
  EXPECT_EQ(TTestLookupGrid::StaticClass(), properties.Grid()->ClassType());
  EXPECT_TRUE(properties.Grid()->IsPopupControl());
  // The grid is the list the properties work on.
  properties.SetListSource(&source);
  properties.SetKeyFieldNames(u"id");
  properties.SetListFieldNames(u"name");
  // The lookup below must run on the descendant's grid and not on a second, plain one made beside
  // it.
  EXPECT_EQ(properties.GetListGrid(), properties.Grid());
  EXPECT_EQ(properties.GetLookupDisplayText(Variant(2)), u"Berlin");
  // The plain properties keep the plain grid.
  TcxLookupComboBoxProperties plain;
  // Guards against the descendant's choice of grid class spreading to its ancestor.
  EXPECT_EQ(TcxCustomLookupDBGrid::StaticClass(), plain.Grid()->ClassType());
}

// ---- default editors by field ----

TEST_F(cxLookupComboBoxTest, DatasetColumnsThatNameNoEditorGetOneByTheirField) {
  // Creates one field of each kind, asks the registry for the default editor of each, and then
  // checks that grid columns use the same answers.
  TMemoryDataSet cities(Form);
  MakeMemoryCities(cities);
  TComponent owner(nullptr);
  TMemoryDataSet data(&owner);
  // ItemClass is a function and not a class value, so it is called when a case is compared.
  // "ratio" and "price" have the same type but expect different editors; the difference is made by
  // SetCurrency further down.
  struct TCase {
    const char16_t* Field;
    TFieldType Type;
    TClass (*ItemClass)();
  } cases[] = {
      {u"text", DB::ftString, &TcxEditRepositoryMaskItem::StaticClass},
      {u"count", DB::ftInteger, &TcxEditRepositoryMaskItem::StaticClass},
      {u"ratio", DB::ftFloat, &TcxEditRepositoryMaskItem::StaticClass},
      {u"price", DB::ftFloat, &TcxEditRepositoryCurrencyItem::StaticClass},
      {u"amount", DB::ftCurrency, &TcxEditRepositoryCurrencyItem::StaticClass},
      {u"done", DB::ftBoolean, &TcxEditRepositoryCheckBoxItem::StaticClass},
      {u"day", DB::ftDate, &TcxEditRepositoryDateItem::StaticClass},
      {u"stamp", DB::ftDateTime, &TcxEditRepositoryDateItem::StaticClass},
      {u"hour", DB::ftTime, &TcxEditRepositoryTimeItem::StaticClass},
      {u"bytes", DB::ftBlob, &TcxEditRepositoryBlobItem::StaticClass},
      {u"note", DB::ftMemo, &TcxEditRepositoryMemoItem::StaticClass},
      {u"photo", DB::ftGraphic, &TcxEditRepositoryImageItem::StaticClass},
  };
  // Covers the types in the table; the default branch would serve a type added there without a
  // case here.
  auto makeField = [&](TFieldType AType) -> TField* {
    switch (AType) {
      case DB::ftString: return new TStringField(&owner);
      case DB::ftInteger: return new TIntegerField(&owner);
      case DB::ftFloat: return new TFloatField(&owner);
      case DB::ftCurrency: return new TCurrencyField(&owner);
      case DB::ftBoolean: return new TBooleanField(&owner);
      case DB::ftDate: return new TDateField(&owner);
      case DB::ftDateTime: return new TDateTimeField(&owner);
      case DB::ftTime: return new TTimeField(&owner);
      case DB::ftBlob: return new TBlobField(&owner);
      case DB::ftMemo: return new TMemoField(&owner);
      case DB::ftGraphic: return new TGraphicField(&owner);
      default: return new TVariantField(&owner);
    }
  };
  for (const TCase& c : cases) {
    TField* field = makeField(c.Type);
    field->SetFieldName(c.Field);
    if (c.Type == DB::ftString) field->SetSize(20);
    field->SetDataSet(&data);
  }
  // The cast holds because makeField gives a TFloatField for this type. The flag alone moves the
  // field from the mask editor to the currency one.
  static_cast<TFloatField*>(data.FindField(u"price"))->SetCurrency(true);
  auto* city = new TStringField(&owner);
  city->SetFieldName(u"city");
  city->SetFieldKind(fkLookup);
  city->SetLookupDataSet(&cities);
  // The integer field count doubles as the key into the cities' ids, which saves a field of its
  // own.
  city->SetKeyFields(u"count");
  city->SetLookupKeyFields(u"id");
  city->SetLookupResultField(u"name");
  city->SetDataSet(&data);
  // Comes after all fields are attached, since the dataset is created from them.
  data.CreateDataSet();

  TcxEditDBRegisteredRepositoryItems* registry =
      cxEditDBRegisteredRepositoryItems::GetEditDBRegisteredRepositoryItems();
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Field));
    TcxEditRepositoryItem* item = registry->GetItemByField(data.FieldByName(c.Field));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassType(), c.ItemClass());
  }
  // The lookup field is a string field too, so its item shows that the kind of field goes before
  // its type. The list of this default item is plain: no header, no grid lines, and no values from
  // outside.
  auto* lookup = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(registry->GetItemByField(city));
  ASSERT_NE(lookup, nullptr);
  EXPECT_FALSE(lookup->Properties()->ListOptions()->ShowHeader());
  EXPECT_EQ(lookup->Properties()->ListOptions()->GridLines(), glNone);
  EXPECT_EQ(lookup->Properties()->DropDownListStyle(), lsEditFixedList);
  // Without a field the registry still gives an item, so a caller need not handle a missing one.
  EXPECT_EQ(registry->GetItemByField(nullptr)->ClassType(), TcxEditRepositoryMaskItem::StaticClass());

  // The data-bound grid's columns take them.
  TDataSource source(&owner);
  source.SetDataSet(&data);
  auto* grid = new TcxLookupDBGrid(Form);
  grid->SetDataSource(&source);
  grid->CreateColumnsByFieldNames(u"text;done;city");
  EXPECT_EQ(grid->Columns()->Items(0)->GetRepositoryItem()->ClassType(), TcxEditRepositoryMaskItem::StaticClass());
  EXPECT_EQ(grid->Columns()->Items(1)->GetRepositoryItem()->ClassType(), TcxEditRepositoryCheckBoxItem::StaticClass());
  // Compares the items themselves and not their classes: the column shares the registry's item.
  EXPECT_EQ(grid->Columns()->Items(2)->GetRepositoryItem(), lookup);
  // The form owns the grid, but its source is a local variable, so the grid has to go first.
  delete grid;

  // A destroyed item leaves the registry with the default for its fields.
  auto* own = static_cast<TcxEditRepositoryItem*>(
      cxEdit::GetGlobalEditRepository()->CreateItem(TcxEditRepositoryTextItem::StaticClass()));
  registry->RegisterItem(DB::ftString, 5, own);
  registry->RegisterCurrencyItem(-2, own);
  // An item registered for the type comes before the default one.
  EXPECT_EQ(registry->GetItemByField(data.FieldByName(u"text")), own);
  // The registry has to drop the item as it is destroyed; otherwise the next lookups would give
  // back a deleted object. It was registered in two ways, so a string field and a currency field
  // are both asked.
  delete own;
  EXPECT_EQ(registry->GetItemByField(data.FieldByName(u"text"))->ClassType(), TcxEditRepositoryMaskItem::StaticClass());
  EXPECT_EQ(registry->GetItemByField(data.FieldByName(u"price"))->ClassType(),
            TcxEditRepositoryCurrencyItem::StaticClass());
}

// A combo box in a form description keeps its control settings and events.
TEST_F(cxLookupComboBoxTest, AComboInAFormKeepsItsPublishedControlSettings) {
  // First checks on a live combo box that the settings are published, with EditValue added to
  // those shared by text editors; then sends them through a written form.
  TcxLookupComboBox* probe = NewCombo();
  cxPublished::ExpectPublished(probe, cxPublished::TextEditorSettings({u"EditValue"}));

  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* combo = new TcxLookupComboBox(written.get());
  combo->SetParent(written.get());
  combo->SetName(u"City");
  cxPublished::GiveSettings(combo);
  // Set after the shared settings so that it is certain to be off when the form is written.
  combo->SetTabStop(false);
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxLookupComboBox>(read.get(), u"City");
  ASSERT_NE(nullptr, loaded);
  EXPECT_FALSE(loaded->TabStop());
}

TEST_F(cxLookupComboBoxTest, TheKindIsRegisteredWithItsDescriptionAndFilterHelper) {
  EXPECT_EQ(String(scxSEditRepositoryLookupComboBoxItem.Text), u"LookupComboBox|Represents a lookup combo box control");
  // The registry keeps the name before the bar.
  EXPECT_EQ(cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxLookupComboBoxProperties::StaticClass()),
            u"LookupComboBox");
  EXPECT_NE(FindClass(u"TcxLookupComboBox"), nullptr);
  EXPECT_NE(FindClass(u"TcxEditRepositoryLookupComboBoxItem"), nullptr);
  TcxCustomFilterEditHelperClass helper = TcxFilterLookupComboBoxHelper::Class();
  TcxLookupComboBoxProperties plain;
  // Properties without a list have nothing to choose from, so the helper turns them down.
  EXPECT_FALSE(helper->IsFilterEditUsable(&plain));
  // A chosen key can be compared for equality or for being blank; operators for order or partial
  // text are not offered.
  EXPECT_EQ(helper->GetSupportedFilterOperators(&plain, nullptr, true),
            (TcxFilterControlOperators{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks}));
  TcxLookupComboBoxProperties filter;
  // The filter's editor is set to a fixed list whatever the source properties say, so that a
  // filter value is picked from the list.
  helper->InitializeProperties(&filter, &plain, true);
  EXPECT_EQ(filter.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(filter.DropDownAutoSize());
  EXPECT_TRUE(filter.DropDownSizeable());
  EXPECT_TRUE(filter.IncrementalFiltering());
}

TEST_F(cxLookupComboBoxTest, TheFilterEditOfALookupFieldListsItsCitiesAndGivesTheirNames) {
  TMemoryDataSet cities(Form);
  MakeMemoryCities(cities);
  TComponent owner(nullptr);
  TMemoryDataSet people(&owner);
  // Adds the key and lookup fields; the dataset is created after this, once both are attached.
  TField* city = AddCityLookupField(&owner, people, cities);
  people.CreateDataSet();
  // Stands for the properties of the column being filtered; it gets its list from the lookup field
  // through the provider.
  TcxLookupComboBoxProperties column;
  TcxCustomDBEditDefaultValuesProvider provider;
  provider.SetField(city);
  column.SetIDefaultValuesProvider(&provider);
  column.Changed();
  TcxCustomFilterEditHelperClass helper = TcxFilterLookupComboBoxHelper::Class();
  ASSERT_TRUE(helper->IsFilterEditUsable(&column));

  TcxLookupComboBox* filter = NewCombo();
  // The editor's properties must take over the column's lookup field, so that key, shown field and
  // list need no setting here.
  helper->InitializeProperties(filter->Properties(), &column, true);
  TcxLookupComboBoxProperties* properties = filter->Properties();
  EXPECT_TRUE(properties->IsLookupField());
  EXPECT_EQ(properties->KeyFieldNames(), u"id");
  EXPECT_EQ(properties->ListFieldNames(), u"name");
  EXPECT_EQ(properties->GetLookupDisplayText(Variant(4)), u"Brussels");
  filter->SetEditValue(Variant(2));
  Variant value;
  String text;
  // The helper fills two results: the key to compare with, 2, and the name to show the user,
  // Berlin.
  helper->GetFilterValue(filter, &column, value, text);
  EXPECT_EQ(KeyOf(value), 2);
  EXPECT_EQ(text, u"Berlin");
  // Goes before the column properties, the provider and the fields it was set up from, which are
  // local to this test, while the form would keep it longer.
  delete filter;
  // The provider is destroyed before the column properties, so the link is cut first.
  column.SetIDefaultValuesProvider(nullptr);
}
