// A job whose disk fills while its output's last blocks go out: the row
// fails naming the system's cause, and the cut output goes as any failed
// job's output does.

#include <filesystem>
#include <sstream>

#include "MainWindowFixture.h"
#include "app/JobFailure.h"

namespace {

using namespace mwtest;

class FullDiskJobTest : public MainWindow {
 protected:
  // The outcome and the reason of each job end in the program's log.
  std::vector<std::pair<std::string, std::string>> Ends() {
    std::vector<std::pair<std::string, std::string>> ends;
    for (const auto& fields : JobLogLines())
      if (fields.size() >= 5) ends.emplace_back(fields[1], fields[4]);
    return ends;
  }
  // Runs one job alone, as the only row of the list: its target.
  std::string RunJob(const char16_t* AProfile, const std::string& AClip, const std::string& AOutputBase) {
    Form1->ListView1->Items()->Clear();
    JobTable::ClearJobTables();
    const std::string target = S(JobTable::Record(AddJob(AProfile, AClip, AOutputBase)).Target);
    ClickTool(u"    Start     ");
    EXPECT_TRUE(RunBatch());
    return target;
  }
};

TEST_F(FullDiskJobTest, TheJobFailsNamingNoSpaceAndItsOutputGoes) {
  TClipSpec spec;
  spec.Seconds = 4;
  const std::string clip = (FDir.Path() / "clip.mkv").string();
  MakeClip(clip, spec);
  for (const char16_t* profile : {u"MP4", u"AVI", u"MP3"}) {
    SCOPED_TRACE(S(profile));
    const std::string base = S(profile);
    const std::string whole = RunJob(profile, clip, base + "-whole");
    ASSERT_EQ(Progress(0), u"Success");
    const auto size = static_cast<long long>(std::filesystem::file_size(whole));
    ASSERT_GT(size, 8192);
    std::string cut;
    {
      TWriteWatch disk((FDir.Path() / (base + "-cut")).string(), size - 8192);
      cut = RunJob(profile, clip, base + "-cut");
    }
    EXPECT_EQ(Progress(0), u"Fail");
    const auto ends = Ends();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().first, "Fail");
    const std::string cause = cut + ": No space left on device";
    EXPECT_TRUE(ends.back().second.size() >= cause.size() &&
                ends.back().second.compare(ends.back().second.size() - cause.size(), cause.size(), cause) == 0)
        << ends.back().second;
    EXPECT_FALSE(std::filesystem::exists(cut));
  }
}

}  // namespace
