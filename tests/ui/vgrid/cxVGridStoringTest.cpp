// The grid's layout through the property storage: widths, paint style and
// the row tree stored and read back through each medium.

#include <gtest/gtest.h>

#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/Streams.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "ui/vgrid/cxStorage.h"
#include "ui/vgrid/cxVGridRowList.h"

namespace cxVGridStoringTest {

// Builds a grid of categories and editor rows, stores its layout to an ini file, a registry key or
// a stream, and reads it back into another grid whose rows differ in order, parents or number. The
// fixture holds the temporary directory, the stream and a second form, so a source and a target
// grid of the same name can exist side by side. Store has to run before Restore, which rewinds the
// shared stream first. Some tests write the ini text by hand instead, to present data such as
// circular parents or unknown IDs.
enum TLayoutMedium { lmIni, lmRegistry, lmStream };

class GridLayoutFixture : public VerticalGridFixture {
 protected:
  // The registry store is pointed at a file inside Dir before a grid exists, so the registry
  // medium works on data that belongs to this test.
  void SetUp() override {
    VerticalGridFixture::SetUp();
    qvRegistry::SetStoreFile(Dir.File("registry.txt"));
    Form2 = new TForm(nullptr);
  }
  // Form2 goes first, with the grids it owns, while the base fixture's environment still stands.
  // The store file is a global setting and would otherwise carry over into the next test.
  void TearDown() override {
    delete Form2;
    qvRegistry::SetStoreFile(String());
    VerticalGridFixture::TearDown();
  }
  // The name Settings becomes the first part of the stored section names, so source and target
  // must share it. Two components of one owner cannot have the same name, which is why the second
  // grid needs a form of its own.
  TcxVerticalGrid* GridOn(TForm* AForm) {
    auto* grid = new TcxVerticalGrid(AForm);
    grid->SetName(u"Settings");
    grid->SetParent(AForm);
    grid->SetBounds(8, 8, 320, 200);
    return grid;
  }
  // Returns the row with its own static type, so a call can wrap AddCategory or AddText and still
  // give a row usable as a parent.
  template <class R>
  static R* Named(R* ARow, const String& AName) {
    ARow->SetName(AName);
    return ARow;
  }
  // The shape of a settings grid: categories of combo-like editor rows.
  void BuildSource(TcxVerticalGrid* AGrid) {
    // The result is Video(Codec,Frame size),Audio(Sample rate),Other: two categories and one
    // editor row at root level, so both nested and parentless rows get stored.
    auto* video = Named(AddCategory(AGrid, nullptr, u"Video"), u"catVideo");
    Named(AddText(AGrid, video, u"Codec"), u"edCodec");
    Named(AddText(AGrid, video, u"Frame size"), u"edSize");
    auto* audio = Named(AddCategory(AGrid, nullptr, u"Audio"), u"catAudio");
    Named(AddText(AGrid, audio, u"Sample rate"), u"edRate");
    Named(AddText(AGrid, nullptr, u"Other"), u"edOther");
    AGrid->OptionsView()->SetRowHeaderWidth(140);
    AGrid->OptionsView()->SetValueWidth(120);
    AGrid->OptionsView()->SetPaintStyle(psTarsil);
    AGrid->RowByName(u"edSize")->SetVisible(false);
    AGrid->RowByName(u"edCodec")->SetHeight(30);
    audio->SetExpanded(false);
  }
  void Store(TLayoutMedium AMedium, TcxVerticalGrid* AGrid) {
    if (AMedium == lmIni) AGrid->StoreToIniFile(Dir.File("grid.ini"));
    if (AMedium == lmRegistry) AGrid->StoreToRegistry(u"Software\\Quenvar\\GridLayout");
    if (AMedium == lmStream) AGrid->StoreToStream(&Stream);
  }
  void Restore(TLayoutMedium AMedium, TcxVerticalGrid* AGrid) {
    // Store leaves the stream positioned after what it wrote, so reading must start again from 0.
    // The other two media are not affected.
    Stream.SetPosition(0);
    if (AMedium == lmIni) AGrid->RestoreFromIniFile(Dir.File("grid.ini"));
    if (AMedium == lmRegistry) AGrid->RestoreFromRegistry(u"Software\\Quenvar\\GridLayout");
    if (AMedium == lmStream) AGrid->RestoreFromStream(&Stream);
  }
  // ABody continues the Settings section until it opens a section of its own. The NewLoad=1 in the
  // prefix makes the sections that follow identify rows by name instead of by ID.
  void WriteIni(const std::string& ABody) {
    qvTest::WriteFile(Dir.Path() / "grid.ini",
                      "[Main]\r\nVersion=2\r\n[Settings: TcxVerticalGrid]\r\nNewLoad=1\r\n" + ABody);
  }

  qvTest::TTempDir Dir{"qv-gridlayout"};
  TBytesStream Stream;
  TForm* Form2 = nullptr;
};

class GridLayoutMedia : public GridLayoutFixture, public testing::WithParamInterface<TLayoutMedium> {};

TEST_P(GridLayoutMedia, LayoutComesBackIntoAGridBuiltInAnotherOrderWithACategoryMissing) {
  TcxVerticalGrid* source = GridOn(Form);
  BuildSource(source);
  Store(GetParam(), source);
  // Storing has switched the source to the mode in which rows are identified by name, which is
  // what lets the differently built target find its rows.
  EXPECT_TRUE(source->NewLoadMode());

  // The same rows, added in another order and under other parents, and
  // without the Video category.
  TcxVerticalGrid* target = GridOn(Form2);
  Named(AddText(target, nullptr, u"Other"), u"edOther");
  auto* audio = Named(AddCategory(target, nullptr, u"Audio"), u"catAudio");
  Named(AddText(target, nullptr, u"Sample rate"), u"edRate");
  Named(AddText(target, audio, u"Frame size"), u"edSize");
  Named(AddText(target, nullptr, u"Codec"), u"edCodec");
  Restore(GetParam(), target);

  // Comparing both trees and then the literal text also catches a source that storing itself had
  // disturbed.
  EXPECT_EQ(TreeText(target->RootRow()), TreeText(source->RootRow()));
  EXPECT_EQ(TreeText(target->RootRow()), u"Video(Codec,Frame size),Audio(Sample rate),Other");
  EXPECT_EQ(target->OptionsView()->RowHeaderWidth(), 140);
  EXPECT_EQ(target->OptionsView()->ValueWidth(), 120);
  EXPECT_EQ(target->OptionsView()->PaintStyle(), psTarsil);
  EXPECT_FALSE(target->RowByName(u"edSize")->Visible());
  EXPECT_EQ(target->RowByName(u"edCodec")->Height(), 30);
  // This is the pointer taken before the restore, so the existing Audio row was updated in place,
  // not replaced by a new one.
  EXPECT_FALSE(audio->Expanded());
  // The missing category was made under a name of its own.
  TcxCustomRow* video = target->FirstRow();
  EXPECT_TRUE(video->InheritsFrom(TcxCategoryRow::StaticClass()));
  // The stored key catVideo serves to match rows and is not given to the row that gets created.
  EXPECT_EQ(video->Name(), u"RuntimeCreatedRow");
  EXPECT_EQ(video->Owner(), Form2);
}

// The lambda turns the medium into the last part of the test name, which googletest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Media, GridLayoutMedia, testing::Values(lmIni, lmRegistry, lmStream),
                         [](const testing::TestParamInfo<TLayoutMedium>& info) {
                           return std::string(info.param == lmIni        ? "Ini"
                                              : info.param == lmRegistry ? "Registry"
                                                                         : "Stream");
                         });

TEST_F(GridLayoutFixture, StoredRowsThatNoLongerExistAreSkippedAndUnnamedRowsKeepTheirPlace) {
  TcxVerticalGrid* source = GridOn(Form);
  BuildSource(source);
  Store(lmIni, source);
  const std::string text = qvTest::ReadFile(Dir.Path() / "grid.ini");
  // The parent is written by name and Index counts within that parent, so Codec is 0 under
  // catVideo.
  EXPECT_NE(text.find("[Settings/edCodec: TcxEditorRow]\r\n=\r\nAParentID=\"catVideo\"\r\nIndex=0\r\n"
                      "Visible=\"True\"\r\nHeight=30\r\nExpanded=\"True\"\r\n"),
            std::string::npos)
      << text;
  // A root level row has no named parent and stores -1, the ID of the root row.
  EXPECT_NE(text.find("[Settings/catVideo: TcxCategoryRow]\r\n=\r\nCaption=\"Video\"\r\nAParentID=\"-1\""),
            std::string::npos);
  EXPECT_NE(text.find("[Settings: TcxVerticalGrid]\r\n=\r\nPaintStyle=1\r\nHeaderWidth=140\r\nValueWidth=120\r\n"
                      "NewLoad=1\r\n"),
            std::string::npos);

  // No edRate nor edOther here, and one row the stored data does not know.
  TcxVerticalGrid* target = GridOn(Form2);
  Named(AddText(target, nullptr, u"Codec"), u"edCodec");
  AddText(target, nullptr, u"Unknown");
  Named(AddText(target, nullptr, u"Frame size"), u"edSize");
  Named(AddCategory(target, nullptr, u"Video"), u"catVideo");
  Named(AddCategory(target, nullptr, u"Audio"), u"catAudio");
  Restore(lmIni, target);
  // The stored edRate and edOther are editor rows, which a restore does not create, so Audio ends
  // up empty. Unknown has no stored section and stays at root level, after the two categories that
  // were put in their stored places.
  EXPECT_EQ(TreeText(target->RootRow()), u"Video(Codec,Frame size),Audio,Unknown");
  EXPECT_EQ(target->Rows()->Count(), 5);
}

TEST_F(GridLayoutFixture, CaptionsAndParentsFromHandWrittenData) {
  TcxVerticalGrid* grid = GridOn(Form);
  auto* a = Named(AddCategory(grid, nullptr, u"A"), u"catA");
  auto* b = Named(AddCategory(grid, nullptr, u"B"), u"catB");
  Named(AddText(grid, a, u"Row"), u"edRow");
  // An empty caption empties the category's; A and B name each other as parents.
  WriteIni(
      "[Settings/catA: TcxCategoryRow]\r\nCaption=\"\"\r\nAParentID=\"catB\"\r\nIndex=0\r\n"
      "[Settings/catB: TcxCategoryRow]\r\nAParentID=\"catA\"\r\nIndex=0\r\n"
      "[Settings/edRow: "
      "TcxEditorRow]\r\nAParentID=\"nowhere\"\r\nIndex=0\r\nHeight=\"tall\"\r\nExpanded=\"maybe\"\r\n");
  grid->RestoreFromIniFile(Dir.File("grid.ini"));
  // An empty stored caption counts as a value and is assigned, whereas catB has no Caption key at
  // all and keeps B.
  EXPECT_EQ(a->Properties()->Caption(), u"");
  EXPECT_TRUE(a->Properties()->IsCaptionAssigned());
  EXPECT_EQ(b->Properties()->Caption(), u"B");
  // The tree stays whole: every row is reached from the root, once.
  EXPECT_EQ(grid->Rows()->Count(), 3);
  // A now has an empty caption, so B() is B with A inside it. A was moved under B first; moving B
  // under A would then close a circle, so B stays at the root.
  EXPECT_EQ(TreeText(grid->RootRow()), u"B(),Row");
  EXPECT_EQ(a->Parent(), b);
  // A parent name that matches no row puts the row at root level, where Parent() gives null.
  EXPECT_EQ(grid->RowByName(u"edRow")->Parent(), nullptr);
  // The text "tall" is no number, and the height ends at -1, meaning not assigned.
  EXPECT_EQ(grid->RowByName(u"edRow")->Height(), -1);
}

TEST_F(GridLayoutFixture, DataWithoutNewLoadPlacesRowsByID) {
  TcxVerticalGrid* grid = GridOn(Form);
  auto* cat = AddCategory(grid, nullptr, u"Cat");
  auto* row = AddText(grid, nullptr, u"Row");
  // Without NewLoad the section names and AParentID are numeric IDs, so the data has to be put
  // together from the IDs these rows really got.
  const std::string catID = std::to_string(cat->ID()), rowID = std::to_string(row->ID());
  qvTest::WriteFile(Dir.Path() / "grid.ini",
                    "[Main]\r\nVersion=2\r\n[Settings: TcxVerticalGrid]\r\nHeaderWidth=10\r\n"
                    "[Settings/" +
                        rowID + ": TcxEditorRow]\r\nAParentID=" + catID +
                        "\r\nVisible=\"False\"\r\n"
                        "[Settings/" +
                        catID +
                        ": TcxCategoryRow]\r\nCaption=\"Renamed\"\r\n"
                        "[Settings/77: TcxEditorRow]\r\nAParentID=-1\r\n");
  grid->RestoreFromIniFile(Dir.File("grid.ini"));
  EXPECT_FALSE(grid->NewLoadMode());
  // Row's section comes before that of its parent, and the parent is still found. The editor row
  // with ID 77 exists nowhere in the grid and is not created.
  EXPECT_EQ(TreeText(grid->RootRow()), u"Renamed(Row)");
  EXPECT_FALSE(row->Visible());
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 24);  // clamped by the option
}

TEST_F(GridLayoutFixture, StoredNamesFindRowsAndTheDesignerAnswersRowClasses) {
  TcxVerticalGrid* grid = GridOn(Form);
  auto* cat = Named(AddCategory(grid, nullptr, u"Cat"), u"catOne");
  auto* unnamed = AddText(grid, cat, u"Row");
  EXPECT_EQ(grid->GetStoredObjectName(), u"Settings");
  grid->SetStoringName(u"Layout");
  EXPECT_EQ(grid->GetStoredObjectName(), u"Layout");
  // Before the first store a row answers with its ID even though it has a name; storing switches
  // the grid to names. A row without a name goes on using its ID.
  EXPECT_EQ(cat->GetStoredObjectName(), IntToStr(cat->ID()));
  grid->StoreToStream(&Stream);
  EXPECT_EQ(cat->GetStoredObjectName(), u"catOne");
  EXPECT_EQ(unnamed->GetStoredObjectName(), IntToStr(unnamed->ID()));
  EXPECT_EQ(grid->Rows()->FindByStoredName(u"catOne"), cat);
  // Stored names are matched with regard to case, and a miss gives the root row, not null.
  EXPECT_EQ(grid->Rows()->FindByStoredName(u"CATONE"), grid->RootRow());
  IcxVGridDesignerRows* designer = grid;
  EXPECT_EQ(designer->GetEditorRowClass(), TcxEditorRow::StaticClass());
  EXPECT_EQ(designer->GetMultiEditorRowClass(), TcxMultiEditorRow::StaticClass());
  // Editor rows are refused and only the category class is created here, its class name being
  // matched without regard to case.
  EXPECT_EQ(grid->CreateStoredChild(u"x", u"TcxEditorRow"), nullptr);
  TObject* created = grid->CreateStoredChild(u"x", u"tcxcategoryrow");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(static_cast<TcxCustomRow*>(created)->Name(), u"RuntimeCreatedRow");
  TObject* second = grid->CreateStoredChild(u"y", u"TcxCategoryRow");
  // The first created row already holds the plain name, so the next one gets a number appended.
  EXPECT_EQ(static_cast<TcxCustomRow*>(second)->Name(), u"RuntimeCreatedRow1");
}

}  // namespace cxVGridStoringTest
