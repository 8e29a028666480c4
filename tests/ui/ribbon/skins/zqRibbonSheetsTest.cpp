/*
 * Checks the pictures the ribbon skins are cut from, and the table that says where each cell lies.
 * RibbonSheets holds the expected kind and size of each sheet; by that list the tests read the
 * committed PNG files and compare them with what the project's scripts make in a temporary
 * directory. RibbonFamilyCells turns one table entry into the rectangles of its states, from which
 * the last two tests check bounds, ids and overlaps. The tools are started by name, and a test
 * whose tool does not start fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/Process.h"
#include "core/Resources.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkinCells.h"

namespace {

// Sheets of one kind have one size, which the cell tests rely on when they keep a single size for
// each kind.
struct TRibbonSheetInfo {
  const char* Name;
  TzqRibbonSheetKind Kind;
  int Width, Height;
};

const TRibbonSheetInfo RibbonSheets[] = {
    {"RIBBONCOMMON", rskCommon2007, 121, 394},    {"RIBBONCOMMON2010", rskCommon2010, 128, 400},
    {"RIBBONBLUE", rskScheme2007, 93, 554},       {"RIBBONBLACK", rskScheme2007, 93, 554},
    {"RIBBONSILVER", rskScheme2007, 93, 554},     {"RIBBONBLUE2010", rskScheme2010, 257, 465},
    {"RIBBONBLACK2010", rskScheme2010, 257, 465}, {"RIBBONSILVER2010", rskScheme2010, 257, 465},
    {"FORMBLUE", rskForm2007, 50, 292},           {"FORMBLACK", rskForm2007, 50, 292},
    {"FORMSILVER", rskForm2007, 50, 292},         {"FORMBLUE2010", rskForm2010, 124, 118},
    {"FORMBLACK2010", rskForm2010, 124, 118},     {"FORMSILVER2010", rskForm2010, 124, 118},
};

std::string RibbonSheetPath(const char* AName) { return qvTest::SourceDir() + "/resources/RCDATA/" + AName + ".png"; }

// Runs a program to its end and gives true only if it started and returned 0. When the start fails
// AOutput stays as it was, so a missing tool shows as a failure with an empty message.
bool RunRibbonSheetTool(const std::string& AProgram, const std::vector<std::string>& AArguments,
                        std::string* AOutput = nullptr) {
  TProcess process;
  process.SetProgram(UTF8ToString(AProgram));
  for (const std::string& a : AArguments) process.Arguments().push_back(UTF8ToString(a));
  if (!process.Start()) return false;
  process.WaitFor();  // the test's time limit ends a hang, not a busy machine
  if (AOutput) *AOutput = process.Output() + process.ErrorOutput();
  return process.ExitCode() == 0;
}

// The cells of a family: (state, rectangle) per state cut.
std::vector<std::pair<int, TRect>> RibbonFamilyCells(const TzqRibbonSkinCellFamily& f) {
  std::vector<std::pair<int, TRect>> out;
  int j = 0;
  for (int s = 0; s < 9; ++s) {
    // A States of 0 means all nine states; otherwise bit s stands for state s. With States = 20,
    // bits 2 and 4, only states 2 and 4 are cut.
    if (f.States && !(f.States & (1u << s))) continue;
    // Without an index list the cells follow one another in the order of the states cut; with one,
    // Indexes names the cell, and states past the end of the list share cell 0.
    const int c = f.IndexCount == 0 ? j : (j < f.IndexCount ? f.Indexes[j] : 0);
    TRect r = f.FirstCell;
    // The cells lie in one row, or in one column if Vertical. A first cell of {0, 116, 12, 136} in
    // a row puts cell 2 at {24, 116, 36, 136}.
    const int dx = f.Vertical ? 0 : c * r.Width(), dy = f.Vertical ? c * r.Height() : 0;
    out.push_back({s, {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}});
    // Counts the states cut, not the states passed: with States = 20, state 2 takes place 0 and
    // state 4 place 1.
    ++j;
  }
  return out;
}

TEST(RibbonSheets, TheScriptMakesTheCommittedSheetsAndTableAgain) {
  qvTest::TTempDir dir;
  std::string output;
  const std::string script = qvTest::SourceDir() + "/tools/make-ribbon-sheets.py";
  ASSERT_TRUE(RunRibbonSheetTool("python3", {script, dir.Path().string()}, &output)) << output;
  for (const TRibbonSheetInfo& sheet : RibbonSheets) {
    SCOPED_TRACE(sheet.Name);
    EXPECT_EQ(qvTest::ReadFile(RibbonSheetPath(sheet.Name)),
              qvTest::ReadFile(dir.Path() / "resources/RCDATA" / (std::string(sheet.Name) + ".png")));
  }
  EXPECT_EQ(qvTest::ReadFile(qvTest::SourceDir() + "/ui/ribbon/skins/zqRibbonSkinCells.inc"),
            qvTest::ReadFile(dir.Path() / "ui/ribbon/skins/zqRibbonSkinCells.inc"));
}

// The command glyphs of the ribbon's pictures come from their script too.
TEST(RibbonSheets, TheGlyphScriptMakesTheCommittedGlyphsAgain) {
  qvTest::TTempDir dir;
  std::string output;
  const std::string script = qvTest::SourceDir() + "/tools/make-ribbon-test-glyphs.py";
  ASSERT_TRUE(RunRibbonSheetTool("python3", {script, dir.Path().string()}, &output)) << output;
  const std::filesystem::path committed = qvTest::SourceDir() + "/tests/ui/ribbon/data/glyphs";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(committed)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(qvTest::ReadFile(entry.path()), qvTest::ReadFile(dir.Path() / entry.path().filename()));
    // The loop finds changed and missing glyphs; a glyph that is made but not committed shows only
    // in the two counts.
    ++files;
  }
  int made = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++made;
  EXPECT_EQ(files, made);
  EXPECT_GT(files, 0);
}

TEST(RibbonSheets, EachSheetIsRgbaOfItsSizeAndLoadsFromTheResources) {
  ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
  std::vector<std::string> files;
  for (const TRibbonSheetInfo& sheet : RibbonSheets) {
    SCOPED_TRACE(sheet.Name);
    const std::string bytes = qvTest::ReadFile(RibbonSheetPath(sheet.Name));
    // The PNG signature and the IHDR chunk take 8 + 25 bytes, so the reads up to byte 25 stay
    // inside the string.
    ASSERT_GT(bytes.size(), 33u);
    // PNG numbers are big-endian. The cast to Byte comes before int so that a char above 127 is
    // not widened as a negative number; 00 00 01 8A gives 256 + 138 = 394.
    auto be32 = [&](size_t at) {
      return int(Byte(bytes[at])) << 24 | int(Byte(bytes[at + 1])) << 16 | int(Byte(bytes[at + 2])) << 8 |
             int(Byte(bytes[at + 3]));
    };
    EXPECT_EQ(sheet.Width, be32(16));
    EXPECT_EQ(sheet.Height, be32(20));
    EXPECT_EQ(8, bytes[24]);  // bits per channel
    EXPECT_EQ(6, bytes[25]);  // RGBA
    TzqGPImage image;
    // The sheet's name is also its resource name, so this shows that the picture is linked into
    // the program and can be decoded.
    image.LoadFromResource(HInstance, UTF8ToString(sheet.Name), RT_RCDATA);
    EXPECT_EQ(sheet.Width, image.Width());
    EXPECT_EQ(sheet.Height, image.Height());
    files.push_back(RibbonSheetPath(sheet.Name));
  }
  std::vector<std::string> args{"-q"};
  args.insert(args.end(), files.begin(), files.end());
  std::string output;
  EXPECT_TRUE(RunRibbonSheetTool("pngcheck", args, &output)) << output;
}

TEST(RibbonSheets, CellsLieInsideTheirSheetsAndIdsAreUniqueInASkin) {
  std::map<TzqRibbonSheetKind, TSize> sizes;
  for (const TRibbonSheetInfo& sheet : RibbonSheets) sizes[sheet.Kind] = {sheet.Width, sheet.Height};
  // a skin cuts one common, one colour-scheme and one form sheet of its style
  const std::vector<std::set<TzqRibbonSheetKind>> skins = {{rskCommon2007, rskScheme2007, rskForm2007},
                                                           {rskCommon2010, rskScheme2010, rskForm2010}};
  // One set for each skin, since ids may repeat between styles: FApplicationButton starts at 10067
  // in both form sheets.
  std::vector<std::set<int>> ids(skins.size());
  for (Integer i = 0; i < zqRibbonSkinCells::FamilyCount; ++i) {
    const TzqRibbonSkinCellFamily& f = zqRibbonSkinCells::Families[i];
    SCOPED_TRACE(f.Name);
    // A kind missing from RibbonSheets would give a size of 0 by 0 here, and its cells would then
    // fail the check below.
    const TSize size = sizes[f.Sheet];
    for (const auto& [state, r] : RibbonFamilyCells(f)) {
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= size.cx && r.Bottom <= size.cy && r.Width() > 0 &&
                  r.Height() > 0)
          << "state " << state;
      for (size_t k = 0; k < skins.size(); ++k) {
        if (skins[k].count(f.Sheet)) {
          // The id is counted by state, not by cell, so two states that share a cell still need
          // ids of their own. State 2 of a family starting at 10143 has id 10145.
          EXPECT_TRUE(ids[k].insert(f.FirstID + state).second) << f.FirstID + state;
        }
      }
    }
  }
  // the places fixed for the tabs, editor buttons and the toolbar on glass
  const TzqRibbonSkinCellFamily* edit = zqRibbonSkinCells::FindFamily(rskScheme2007, "FEditButtons");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(TRect({0, 116, 12, 136}), edit->FirstCell);
  EXPECT_EQ(10281, edit->FirstID);
  const TzqRibbonSkinCellFamily* tabs = zqRibbonSkinCells::FindFamily(rskScheme2007, "FTabIndex");
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ(TRect({0, 0, 24, 23}), tabs->FirstCell);
  // the 2010 sheets place their own tabs
  const TzqRibbonSkinCellFamily* tabs2010 = zqRibbonSkinCells::FindFamily(rskScheme2010, "FTabIndex");
  ASSERT_NE(nullptr, tabs2010);
  EXPECT_EQ(10043, tabs2010->FirstID);
  struct Fixed {
    TzqRibbonSheetKind sheet;
    const char* name;
    TRect first;
    Integer id;
  };
  const Fixed fixed[] = {
      {rskScheme2007, "FContextTabIndex", {0, 439, 24, 462}, 10143},
      {rskScheme2010, "FInRibbonGalleryScrollBarDropDownButton", {78, 160, 93, 180}, 10497},
      {rskForm2007, "FApplicationButton", {0, 166, 42, 208}, 10067},
      {rskForm2010, "FApplicationButton", {32, 0, 88, 24}, 10067},
      {rskForm2010, "FBorderIconGlyph2", {28, 73, 41, 84}, 10031},
      {rskCommon2010, "FQATGlassAtTopLeftWithoutButton", {34, 353, 38, 379}, 10056},
      {rskCommon2007, "FQATGlassAtTopRight", {16, 353, 34, 379}, 10057},
  };
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.name);
    const TzqRibbonSkinCellFamily* family = zqRibbonSkinCells::FindFamily(f.sheet, f.name);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(f.first, family->FirstCell);
    EXPECT_EQ(f.id, family->FirstID);
  }
}

TEST(RibbonSheets, NoTwoCellsOfASheetOverlap) {
  struct Cell {
    const char* family;
    TRect r;
  };
  std::map<TzqRibbonSheetKind, std::vector<Cell>> sheets;
  for (Integer i = 0; i < zqRibbonSkinCells::FamilyCount; ++i) {
    const TzqRibbonSkinCellFamily& f = zqRibbonSkinCells::Families[i];
    // Cells of a family have one size, so the top left corner is enough to know a cell again.
    std::set<std::pair<int, int>> seen;
    for (const auto& [state, r] : RibbonFamilyCells(f)) {
      // a cell that serves two states of its family counts once
      if (seen.insert({r.Left, r.Top}).second) sheets[f.Sheet].push_back({f.Name, r});
    }
  }
  for (const auto& [sheet, cells] : sheets) {
    for (size_t a = 0; a < cells.size(); ++a) {
      for (size_t b = a + 1; b < cells.size(); ++b) {
        const TRect& p = cells[a].r;
        const TRect& q = cells[b].r;
        // Right and bottom lie outside a cell, hence the strict comparisons: {0, 0, 24, 23} and
        // {24, 0, 48, 23} touch without overlapping, as 24 < 24 is false.
        EXPECT_FALSE(p.Left < q.Right && q.Left < p.Right && p.Top < q.Bottom && q.Top < p.Bottom)
            << "sheet " << sheet << ": " << cells[a].family << " and " << cells[b].family;
      }
    }
  }
}

}  // namespace
