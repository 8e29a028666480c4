#include <gtest/gtest.h>

#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/OutputNaming.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "core/Exceptions.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

using namespace JobTable;
using TAppSettings = qvApp::TConverterSettings;

namespace {

class JobTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearJobTables(); }
  void TearDown() override { ClearJobTables(); }
};

std::vector<String> Names(Integer count) {
  std::vector<String> names;
  for (Integer i = 0; i < count; ++i) names.push_back(u"/in/f" + UTF8ToString(std::to_string(i)) + u".avi");
  return names;
}

}  // namespace

TEST_F(JobTableTest, SavingAGridWritesFieldsAndOnlyDialogsWriteTheirOwnFields) {
  TGridRows dialog;
  ASSERT_TRUE(ProfileGrid::ParseProfileToGrid(dialog, u"MP4"));
  dialog.SetRowValue(grSourceFile, u"/in/clip.avi");
  dialog.SetRowValue(grOutputFile, u"/out/my.dir/clip_new.mp4");
  TJobDialogFields fields{u"MP4", u"1000000", u"2000000", u"opendvd:x", u"DISC"};
  SaveGridToJob(dialog, 4, 18, &fields);
  const ListviewItemsInfo& job = Job(4);
  EXPECT_EQ(job.FileQuality, u"Level 8(Highest)");
  EXPECT_EQ(job.VideoCodec, u"mpeg4");
  EXPECT_EQ(job.MuteAudio, u"False");
  EXPECT_EQ(job.ComboBoxText, u"MP4");
  EXPECT_EQ(job.TimeLength, u"2000000");
  EXPECT_EQ(job.DVDFolderIfNeeded, u"/out/my.dir/clip_new");
  EXPECT_EQ(job.MagicTableIndex, u"18");
  EXPECT_EQ(Record(4).Target, u"/out/my.dir/clip_new.mp4");

  // The main window writes the grid back without touching the dialog's fields.
  TGridRows main(true);
  LoadJobToGrid(main, 4);
  EXPECT_EQ(main.RowItems(grOutputFile), std::vector<String>{u"/out/my.dir/clip_new.mp4"});
  EXPECT_EQ(main.RowValue(grVideoCodec), u"mpeg4");
  main.SetRowValue(grVideoCodec, u"h264(High)");
  SaveGridToJob(main, 4, 18);
  EXPECT_EQ(job.VideoCodec, u"h264(High)");
  EXPECT_EQ(job.ComboBoxText, u"MP4");
  EXPECT_EQ(job.TimeStart, u"1000000");
  EXPECT_EQ(job.DVDRipperSource, u"opendvd:x");
  EXPECT_EQ(job.DVDName, u"DISC");

  EXPECT_THROW(SaveGridToJob(dialog, 101, 0), ERangeError);
  EXPECT_THROW(Job(-1), ERangeError);
}

TEST_F(JobTableTest, NewJobTakesTheLowestFreeIndexAndARefusalWhenFull) {
  String message;
  EXPECT_EQ(NewJobIndex({}, message), 0);
  EXPECT_EQ(NewJobIndex({0, 1, 2}, message), 3);
  // Row 1 was removed: the list has rows 0 and 2, so "count - 1" would be 1
  // and the next one 2, which is still held.
  EXPECT_EQ(NewJobIndex({0, 2}, message), 1);
  EXPECT_EQ(NewJobIndex({0, 1, 2, 4}, message), 3);
  std::vector<Integer> all;
  for (Integer i = 0; i < JobTableCount; ++i) all.push_back(i);
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(NewJobIndex(all, message), -1);
  EXPECT_EQ(StringToUTF8(message), "The job list is full: it holds at most 101 jobs.");
}

TEST_F(JobTableTest, JoinListsReplaceOlderOnesAndRefuseWhatTheEngineCannotTake) {
  String message;
  ASSERT_TRUE(SaveJoinList(Names(5), 7, message));
  ASSERT_TRUE(SaveJoinList(Names(2), 7, message));
  EXPECT_EQ(GetJoinFile(7, 1), u"/in/f1.avi");
  EXPECT_EQ(GetJoinFile(7, 2), u"");
  EXPECT_EQ(GetJoinFile(7, 100), u"");
  EXPECT_EQ(GetJoinFile(7, -1), u"");

  ASSERT_TRUE(SaveJoinList(Names(JoinEngineLimit), 8, message));
  EXPECT_EQ(GetJoinFile(8, JoinEngineLimit - 1), u"/in/f19.avi");
  for (Integer count : {JoinEngineLimit + 1, 101}) {
    message.clear();
    EXPECT_FALSE(SaveJoinList(Names(count), 7, message)) << count;
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(GetJoinFile(7, 0), u"/in/f0.avi");  // the earlier list is kept whole
    EXPECT_EQ(GetJoinFile(7, 2), u"");
  }

  // A list never saved reads empty; the table's bounds still hold.
  EXPECT_EQ(GetJoinFile(9, 0), u"");
  EXPECT_THROW(GetJoinFile(JobTableCount, 0), ERangeError);
  ClearJobTables();
  EXPECT_EQ(GetJoinFile(7, 0), u"");
  EXPECT_EQ(GetJoinFile(8, 0), u"");
}

class OutputNamingTest : public JobTableTest {
 protected:
  TAppSettings FSettings;
  qvTest::TTempDir FDir{"qv-naming"};
  String Folder() const { return UTF8ToString(FDir.Path().string()); }
  // Adds a job as a dialog does: the name is built, then the record written.
  String AddJob(Integer index, const String& source, const String& folderText, const String& ext = u"mp4") {
    String name = OutputNaming::BuildOutputName(source, folderText, ext);
    Job(index).OutputFile = name;
    return name;
  }
};

TEST_F(OutputNamingTest, NamesFollowSourceFolderAndSuffixAndStayUniqueAmongJobs) {
  TAppSettings& settings = Settings::ConverterSettings();
  const TAppSettings saved = settings;
  settings.Overwrite = false;
  const String out = Folder();
  std::filesystem::create_directory(FDir.Path() / "Films (2024)");
  struct Case {
    const char16_t* Source;
    String FolderText;
    String Expected;
  } cases[] = {
      {u"/in/clip.avi", out, out + u"/clip_new.mp4"},
      {u"/in/clip.avi", out + u"/", out + u"/clip_new_1.mp4"},                         // same source again
      {u"/in/clip.mkv", out, out + u"/clip_new_2.mp4"},                                // other extension, same name
      {u"/in/my.clip.avi", out, out + u"/my_new.mp4"},                                 // cut at the first dot
      {u"/in/Clip.avi", out, out + u"/Clip_new.mp4"},                                  // case significant
      {u"/in/clip.avi", u"/home/x/Videos (old)", u"/in/clip_new.mp4"},                 // "(" means the source's folder
      {u"/in/clip.avi", out + u"/Films (2024)", out + u"/Films (2024)/clip_new.mp4"},  // unless it is a folder
      {u"/clip.avi", u"/", u"/clip_new.mp4"},                                          // the root keeps one delimiter
  };
  Integer index = 0;
  for (const Case& c : cases) EXPECT_EQ(AddJob(index++, c.Source, c.FolderText), c.Expected) << StringToUTF8(c.Source);

  // A dialog's grid shows both names of the job's record.
  TGridRows grid;
  const String named = OutputNaming::BuildOutputName(u"/in/clip.avi", out, u"mp4");
  EXPECT_EQ(named, out + u"/clip_new_3.mp4");
  JobDialog::ShowNames(grid, u"/in/clip.avi", named);
  EXPECT_EQ(grid.RowItems(grSourceFile), std::vector<String>{u"/in/clip.avi"});
  EXPECT_EQ(grid.RowItems(grOutputFile), std::vector<String>{named});
  EXPECT_EQ(grid.RowValue(grOutputFile), named);

  // Stale records of removed jobs still count.
  Job(100).OutputFile = out + u"/stale_new.mp4";
  EXPECT_EQ(AddJob(50, u"/in/stale.avi", out), out + u"/stale_new_1.mp4");

  // With overwriting allowed both jobs get the same name.
  settings.Overwrite = true;
  EXPECT_EQ(AddJob(60, u"/in/twice.avi", out), out + u"/twice_new.mp4");
  EXPECT_EQ(AddJob(61, u"/in/twice.avi", out), out + u"/twice_new.mp4");
  settings = saved;
}

TEST_F(OutputNamingTest, AFileOnDiskIsAvoidedUnlessOverwritingIsAllowed) {
  qvTest::WriteFile(FDir.Path() / "clip_new.mp4", "earlier run");
  std::filesystem::create_directory(FDir.Path() / "clip_new_1.mp4");
  FSettings.Overwrite = false;
  EXPECT_EQ(OutputNaming::GenerateOutputFile(Folder() + u"/clip.mp4", u".mp4", u"new", FSettings),
            Folder() + u"/clip_new_2.mp4");
  FSettings.Overwrite = true;
  EXPECT_EQ(OutputNaming::GenerateOutputFile(Folder() + u"/clip.mp4", u".mp4", u"new", FSettings),
            Folder() + u"/clip_new.mp4");
  EXPECT_EQ(qvTest::ReadFile(FDir.Path() / "clip_new.mp4"), "earlier run");
}

// A PSP or PS3 job writes <output>.THM beside its output: a name whose
// thumbnail would replace a user's file is taken, at queueing and at start.
TEST_F(OutputNamingTest, ANameWhoseThumbnailIsAUsersFileIsTakenForAThumbnailJob) {
  const String out = Folder();
  qvTest::WriteFile(FDir.Path() / "clip_new.THM", "user's");
  qvTest::WriteFile(FDir.Path() / "read_new.THM", "a job's source");
  qvTest::WriteFile(FDir.Path() / "read_new_1.mp4", "a job's source");
  Job(3).SourceFile = out + u"/read_new.THM";
  Job(4).SourceFile = out + u"/read_new_1.mp4";
  EXPECT_EQ(OutputNaming::ThumbnailName(out + u"/clip_new.mp4"), out + u"/clip_new.THM");
  struct Case {
    bool Overwrite, Thumbnail;
    const char16_t* Queued;
    const char16_t* Expected;
  } cases[] = {
      {false, true, u"/clip_new.mp4", u"/clip_new_1.mp4"},
      {false, false, u"/clip_new.mp4", u"/clip_new.mp4"},  // no thumbnail, no clash
      {true, true, u"/clip_new.mp4", u"/clip_new.mp4"},    // leave to overwrite
      {true, true, u"/read_new.mp4", u"/read_new_2.mp4"},  // a source is kept all the same
      {false, true, u"/free_new.mp4", u"/free_new.mp4"},
  };
  for (const Case& c : cases) {
    FSettings.Overwrite = c.Overwrite;
    EXPECT_EQ(OutputNaming::NameFreeAtStart(out + c.Queued, 0, false, FSettings, c.Thumbnail), out + c.Expected)
        << StringToUTF8(c.Queued) << " overwrite " << c.Overwrite << " thumbnail " << c.Thumbnail;
    const String source = out + String(c.Queued).substr(0, String(c.Queued).find(u"_new"));
    EXPECT_EQ(OutputNaming::GenerateOutputFile(source + u".avi", u".mp4", u"new", FSettings, {}, c.Thumbnail),
              out + c.Expected)
        << StringToUTF8(c.Queued) << " overwrite " << c.Overwrite << " thumbnail " << c.Thumbnail;
  }
  EXPECT_EQ(qvTest::ReadFile(FDir.Path() / "clip_new.THM"), "user's");
}

// A memory card formatted FAT holds "Clip_new.mp4" and "clip_new.mp4" as one
// file, and so their thumbnails: there the second output takes the next name.
TEST_F(OutputNamingTest, OutputsDifferingOnlyInCaseShareNoNameWhereTheTargetFoldsCase) {
  const String out = Folder();
  EXPECT_FALSE(OutputNaming::FoldsCase(out + u"/clip_new.mp4"));  // the test's own folder does not
  const std::vector<String> listed = {out + u"/Clip_new.mp4"};
  struct Case {
    bool Folds, Overwrite;
    const char16_t* Expected;
  } cases[] = {
      {false, false, u"/clip_new.mp4"},
      {false, true, u"/clip_new.mp4"},
      {true, false, u"/clip_new_1.mp4"},
      {true, true, u"/clip_new_1.mp4"},
  };
  for (const Case& c : cases) {
    OutputNaming::SetFoldsCaseProbe(c.Folds ? +[](const String&) { return true; } : nullptr);
    FSettings.Overwrite = c.Overwrite;
    Job(0).OutputFile = listed[0];
    const String name = OutputNaming::GenerateOutputFile(out + u"/clip.avi", u".mp4", u"new", FSettings, listed, true);
    EXPECT_EQ(name, out + c.Expected) << "folds " << c.Folds << " overwrite " << c.Overwrite;
    EXPECT_FALSE(
        OutputNaming::SameOutputName(OutputNaming::ThumbnailName(name), OutputNaming::ThumbnailName(listed[0])));
    // At the start of a job, another job's output counts alike.
    FSettings.Overwrite = false;
    EXPECT_EQ(OutputNaming::NameFreeAtStart(out + u"/clip_new.mp4", 1, false, FSettings, true),
              out + (c.Folds ? u"/clip_new_1.mp4" : u"/clip_new.mp4"));
  }
  OutputNaming::SetFoldsCaseProbe(nullptr);
}

// What a queued job writes when its name was taken on disk since queueing.
TEST_F(OutputNamingTest, AtStartATakenNameGivesWayToTheNextFreeOneOfItsSeries) {
  const String out = Folder();
  auto plant = [&](const char* name) { qvTest::WriteFile(FDir.Path() / name, "user's"); };
  plant("clip_new.mp4");
  plant("take_new_3.mp4");
  plant("take_new_4.mp4");
  plant("v_2024_new.mp4");
  std::filesystem::create_directories(FDir.Path() / "movie_new" / "VIDEO_TS");
  std::filesystem::create_directories(FDir.Path() / "empty_new");
  Job(7).OutputFile = out + u"/clip_new_1.mp4";  // another job will write this one
  FSettings.Overwrite = false;
  struct Case {
    String Queued;
    bool Dvd;
    String Expected;
  } cases[] = {
      {out + u"/free_new.mp4", false, out + u"/free_new.mp4"},
      {out + u"/clip_new.mp4", false, out + u"/clip_new_2.mp4"},    // _1 belongs to job 7
      {out + u"/take_new_3.mp4", false, out + u"/take_new_5.mp4"},  // counting goes on from 3
      {out + u"/v_2024_new.mp4", false, out + u"/v_2024_new_1.mp4"},
      {out + u"/movie_new.mpg", true, out + u"/movie_new_1.mpg"},  // its DVD folder holds a disc
      {out + u"/empty_new.mpg", true, out + u"/empty_new.mpg"},    // an empty folder is filled
      {out + u"/empty_new.mpg", false, out + u"/empty_new.mpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutputNaming::NameFreeAtStart(c.Queued, 0, c.Dvd, FSettings), c.Expected) << StringToUTF8(c.Queued);
  // The job's own record never counts against its name.
  EXPECT_EQ(OutputNaming::NameFreeAtStart(out + u"/clip_new_1.mp4", 7, false, FSettings), out + u"/clip_new_1.mp4");
  // Frames go to a folder that is missing or empty; one with pictures is kept.
  plant("shots");
  std::filesystem::create_directories(FDir.Path() / "pics");
  plant("pics/1.jpg");
  std::filesystem::create_directories(FDir.Path() / "pics_1");
  EXPECT_EQ(OutputNaming::FrameFolderFreeAtStart(out + u"/new", FSettings), out + u"/new");
  EXPECT_EQ(OutputNaming::FrameFolderFreeAtStart(out + u"/pics", FSettings), out + u"/pics_1");
  EXPECT_EQ(OutputNaming::FrameFolderFreeAtStart(out + u"/shots", FSettings), out + u"/shots_1");

  // A link, dangling or not, takes its name as a file does: what is
  // written at it would land at its target.
  std::filesystem::create_symlink(FDir.Path() / "gone", FDir.Path() / "linked");
  std::filesystem::create_symlink(FDir.Path() / "gone.mp4", FDir.Path() / "linked_new.mp4");
  EXPECT_EQ(OutputNaming::FrameFolderFreeAtStart(out + u"/linked", FSettings), out + u"/linked_1");
  EXPECT_EQ(OutputNaming::GenerateOutputFile(out + u"/linked.avi", u".mp4", u"new", FSettings),
            out + u"/linked_new_1.mp4");

  // Taken at start in one step, the folder is one this job made: an empty
  // one that is there may be another job's that has written nothing yet.
  String taken;
  ASSERT_TRUE(OutputNaming::ClaimFrameFolder(out + u"/fresh/new", FSettings, taken));
  EXPECT_EQ(taken, out + u"/fresh/new");
  ASSERT_TRUE(OutputNaming::ClaimFrameFolder(out + u"/fresh/new", FSettings, taken));
  EXPECT_EQ(taken, out + u"/fresh/new_1");
  // An output name is taken as a new, empty file, open for the writer,
  // and given back when nothing was written.
  int handle = -1;
  EXPECT_EQ(OutputNaming::ClaimOutputName(out + u"/clip_new.mp4", 0, false, FSettings, false, handle),
            out + u"/clip_new_2.mp4");
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(FDir.Path() / "clip_new_2.mp4"));
  EXPECT_EQ(std::filesystem::file_size(FDir.Path() / "clip_new_2.mp4"), 0u);
  OutputNaming::ReleaseOutputClaim(out + u"/clip_new_2.mp4", handle);
  EXPECT_EQ(handle, -1);
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "clip_new_2.mp4"));

  FSettings.Overwrite = true;
  EXPECT_EQ(OutputNaming::NameFreeAtStart(out + u"/clip_new.mp4", 0, false, FSettings), out + u"/clip_new.mp4");
  EXPECT_EQ(OutputNaming::FrameFolderFreeAtStart(out + u"/pics", FSettings), out + u"/pics");
  // Leave to overwrite takes a name as it is, without a file made for it.
  EXPECT_EQ(OutputNaming::ClaimOutputName(out + u"/clip_new.mp4", 0, false, FSettings, false, handle),
            out + u"/clip_new.mp4");
  EXPECT_EQ(handle, -1);
  ASSERT_TRUE(OutputNaming::ClaimFrameFolder(out + u"/fresh/new", FSettings, taken));
  EXPECT_EQ(taken, out + u"/fresh/new");
}

// The record names its task by kind; the "Task" cell shows the caption.
TEST_F(JobTableTest, AJobRecordHoldsItsKindOutputAndTargetBesideItsOptions) {
  const struct {
    TJobKind Kind;
    const char16_t* Caption;
  } kinds[] = {{TJobKind::Convert, u"Convert"},
               {TJobKind::Split, u"Split"},
               {TJobKind::Join, u"Join"},
               {TJobKind::RipDVD, u"Rip DVD"}};
  for (const auto& k : kinds) EXPECT_EQ(KindCaption(k.Kind), k.Caption);

  TJobRecord& job = Record(7);
  job.Kind = TJobKind::RipDVD;
  job.Output = u"DVD";
  // One setter for the name: the disc folder and the target follow it.
  job.SetOutputName(u"/out/Title 1_new.mpg");
  EXPECT_EQ(Job(7).OutputFile, u"/out/Title 1_new.mpg");
  EXPECT_EQ(Job(7).DVDFolderIfNeeded, u"/out/Title 1_new");
  EXPECT_EQ(job.Target, u"/out/Title 1_new");
  EXPECT_EQ(&Record(7).Options, &Job(7));
  EXPECT_TRUE(job.DVDOutput());
  EXPECT_FALSE(job.ImageOutput());
  for (const char16_t* picture : {u"BMP", u"JPEG"}) {
    job.Output = picture;
    EXPECT_TRUE(job.ImageOutput());
    EXPECT_FALSE(job.DVDOutput());
  }
  // Any other output's target is the file itself.
  job.Output = u"SVCD";
  job.SetOutputName(u"/out/Title 2_new.mpg");
  EXPECT_EQ(job.Target, u"/out/Title 2_new.mpg");
  EXPECT_EQ(Job(7).DVDFolderIfNeeded, u"/out/Title 2_new");
  EXPECT_THROW(Record(JobTableCount), ERangeError);

  ClearJobTables();
  // Emptied in place: a record held across the clearing is the emptied one.
  EXPECT_EQ(&Record(7), &job);
  EXPECT_EQ(Record(7).Kind, TJobKind::Convert);
  EXPECT_TRUE(Record(7).Output.empty());
  EXPECT_TRUE(Record(7).Target.empty());
  EXPECT_TRUE(Job(7).OutputFile.empty());
}
