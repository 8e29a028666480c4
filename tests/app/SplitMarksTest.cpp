// The stretch a Split job keeps is the one its marks show when OK is
// pressed, whichever marks were set and in whatever order.

#include <utility>
#include <vector>

#include "JobDialogFixture.h"
#include "app/Unit3SplitFile.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"

namespace {

constexpr Int64 kMarksSecond = 1000000;

class SplitMarks : public qvTest::TJobDialogTest {
 protected:
  void SetUp() override {
    TJobDialogTest::SetUp();
    Settings::ConverterSettings().Form3OutputFolder = Out();
    Application->CreateForm(Form3);
    Form3->SetJobListHost(&Main);
    Form3->Show();
    Pump();
    // a chosen file; the marks take the positions the player reports
    Form3->OpenDialog1->SetFileName(Source("clip.mkv"));
  }
  void TearDown() override {
    delete Form3;
    TJobDialogTest::TearDown();
  }
  void MarkStart(Int64 AAt) {
    Form3->Player1Position(nullptr, AAt);
    Form3->ButtonMarkStartClick(nullptr);
  }
  void MarkEnd(Int64 AAt) {
    Form3->Player1Position(nullptr, AAt);
    Form3->ButtonMarkEndClick(nullptr);
  }
};

TEST_F(SplitMarks, TheJobKeepsTheStretchTheMarksShowAtOK) {
  // marks in the order the user sets them: 'S'tart or 'E'nd, at a position
  const struct {
    const char* Name;
    std::vector<std::pair<char, Int64>> Marks;
    const char16_t* Start;
    const char16_t* Length;
  } cases[] = {
      // only the end marked: from the beginning of the file
      {"end only", {{'E', 20 * kMarksSecond}}, u"0", u"20000000"},
      // the start moved after the end was marked: the length follows
      {"start again",
       {{'S', 10 * kMarksSecond}, {'E', 40 * kMarksSecond}, {'S', 20 * kMarksSecond}},
       u"20000000",
       u"20000000"},
      {"in order", {{'S', 60 * kMarksSecond}, {'E', 90 * kMarksSecond + 500000}}, u"60000000", u"30500000"},
  };
  Integer row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Form3->Show();
    for (const auto& [which, at] : c.Marks) which == 'S' ? MarkStart(at) : MarkEnd(at);
    Form3->ButtonOKClick(nullptr);
    ASSERT_EQ(Jobs()->Count(), row + 1);
    const ListviewItemsInfo& job = JobTable::Job(StrToInt(Cell(row, 7)));
    EXPECT_EQ(job.TimeStart, c.Start);
    EXPECT_EQ(job.TimeLength, c.Length);
    ++row;
  }
  EXPECT_TRUE(Boxes.empty());
}

}  // namespace
