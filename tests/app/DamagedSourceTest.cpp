// Sources that are damaged inside a whole index, or odd in a way that used to
// give a false cause, through the job road: each job ends with its true
// cause, and keeps what it converted. Outputs never go through a link.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>

#include "JobRoadTest.h"
#include "MediaTestSupport.h"
#include "app/DVDAuthoring.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/Files.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

namespace fs = std::filesystem;

class DamagedSourceTest : public TJobRoadTest {
 protected:
  // Queues row 0 with the profile, writing to AOutput (its extension the
  // profile's); a DVD job in PAL.
  void Queue(const char* AProfile, const String& ASource, const String& AOutput) {
    const Integer row = QueueJob(W(AProfile), ASource, AOutput);
    if (std::string(AProfile) == "DVD") JobTable::Job(row).VideoSize = u"DVD(PAL 4:3)";
  }

  // Runs row 0 to its end.
  std::pair<std::string, std::string> Run() {
    TJobStarter starter(&Encoder);
    return TJobRoadTest::Run(starter, 0);
  }

  std::string Output() const { return S(JobTable::Job(0).OutputFile); }
};

// A 6 s MP4 whose index stands before its data, as a download's does.
std::string WholeMp4(const std::string& APath) {
  TClipSpec spec = TClipSpec::Tiny(6);
  spec.AudioCodec = "aac";
  spec.MuxerOptions = "movflags=+faststart";
  MakeClip(APath, spec);
  return qvTest::ReadFile(APath);
}

TEST_F(DamagedSourceTest, DamageInsideAWholeIndexFailsTheJobNamingTheStretchAndKeepsTheOutput) {
  struct TCase {
    const char* Name;
    // The source's bytes from the whole file's.
    std::function<std::string(const std::string&)> Damage;
    // Where the loss lies: at the end, or a stretch inside.
    bool Inside;
  };
  const TCase cases[] = {
      {"its last 60 % zeros",
       [](const std::string& AWhole) {
         const size_t keep = AWhole.size() * 4 / 10;
         return AWhole.substr(0, keep) + std::string(AWhole.size() - keep, '\0');
       },
       false},
      {"zeros in its middle",
       [](const std::string& AWhole) {
         std::string bytes = AWhole;
         std::fill(bytes.begin() + static_cast<long>(bytes.size() * 35 / 100),
                   bytes.begin() + static_cast<long>(bytes.size() * 65 / 100), '\0');
         return bytes;
       },
       true},
      {"its second half random bytes",
       [](const std::string& AWhole) {
         std::string bytes = AWhole;
         uint32_t x = 2463534242u;
         for (size_t i = bytes.size() / 2; i < bytes.size(); ++i) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           bytes[i] = static_cast<char>(x);
         }
         return bytes;
       },
       false},
  };
  const std::string whole = WholeMp4(Path("whole.mp4"));
  int n = 0;
  for (const TCase& c : cases) {
    const std::string src = Path("damaged" + std::to_string(++n) + ".mp4");
    qvTest::WriteFile(src, c.Damage(whole));
    for (const char* profile : {"AVI", "MP3"}) {
      SCOPED_TRACE(std::string(c.Name) + " to " + profile);
      const bool sound = std::string(profile) == "MP3";
      const std::string out = Path("out" + std::to_string(n) + (sound ? ".mp3" : ".avi"));
      Queue(profile, W(src), W(out));
      const auto [end, reason] = Run();
      EXPECT_EQ(end, "Fail");
      const std::string head =
          "The source \"" + src + "\" is damaged or cut short: " + (sound ? "its sound " : "its video ");
      EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
      const std::string kept = " of the 00:00:06.000 it declares. What was converted " +
                               std::string(c.Inside ? "is kept" : "up to there is kept") + " in \"" + out + "\".";
      EXPECT_NE(reason.find(kept), std::string::npos) << reason;
      if (c.Inside) {
        EXPECT_NE(reason.find("could not be decoded from 00:00:0"), std::string::npos) << reason;
      }
      ASSERT_TRUE(fs::exists(out));
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      EXPECT_TRUE(r.Find(sound ? 1 : 0));
    }
  }
}

// Each source is whole or odd in a way the user can act on; the job says so.
TEST_F(DamagedSourceTest, EachSourceEndsWithItsTrueCause) {
  struct TCase {
    const char* Name;
    // Makes the source; returns its name as the program holds it.
    std::function<String()> Make;
    const char* Profile;
    const char* End;
    // The reason, with "<src>" for the source's name; empty for none.
    const char* Reason;
  };
  const TCase cases[] = {
      {"a whole 3 s MKV whose times start at 10 h",
       [&] {
         TClipSpec spec = TClipSpec::Tiny(3);
         spec.MuxerOptions = "output_ts_offset=36000";
         MakeClip(Path("late.mkv"), spec);
         return W(Path("late.mkv"));
       },
       "AVI", "Success", ""},
      {"a name that is not UTF-8, listed as the open dialog lists it",
       [&] {
         MakeClip(Path("latin1_caf\xe9.mp4"), TClipSpec::Tiny(1));
         TSearchRec rec;
         EXPECT_EQ(FindFirst(W(Path("latin1_caf*")), faAnyFile, rec), 0);
         const String name = W(Temp.Path().string() + "/") + rec.Name;
         FindClose(rec);
         return name;
       },
       "AVI", "Success", ""},
      {"a video stream without packets beside sound",
       [&] {
         TClipSpec spec = TClipSpec::Tiny(3);
         spec.VideoSeconds = 0;
         MakeClip(Path("no-pictures.mkv"), spec);
         return W(Path("no-pictures.mkv"));
       },
       "AVI", "Fail", "The video stream of \"<src>\" holds no picture."},
      {"a video of 0.2 pictures a second",
       [&] {
         TClipSpec spec = TClipSpec::Tiny(15);
         spec.RateNum = 1;
         spec.RateDen = 5;
         spec.Gop = 1;
         MakeClip(Path("slow.mkv"), spec);
         return W(Path("slow.mkv"));
       },
       "AVI", "Fail",
       "The video of \"<src>\" shows fewer than one picture in two seconds, a frame rate that the \"AVI\" output "
       "cannot keep: choose a frame rate for the job in place of \"Original Value\"."},
      {"a video of 0.2 pictures a second to a device", [&] { return W(Path("slow.mkv")); }, "iPad HD", "Success", ""},
      {"a video of 0.2 pictures a second to MP3", [&] { return W(Path("slow.mkv")); }, "MP3", "Success", ""},
      {"a FIFO named like a video",
       [&] {
         EXPECT_EQ(::mkfifo(Path("pipe.mp4").c_str(), 0600), 0);
         return W(Path("pipe.mp4"));
       },
       "AVI", "Fail",
       "The source \"<src>\" is a named pipe, not a file: only files and disc devices can be converted."},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const String src = c.Make();
    const std::string out = Path("cause" + std::to_string(++n) + ".avi");
    Queue(c.Profile, src, W(out));
    const auto [end, reason] = Run();
    EXPECT_EQ(end, c.End) << reason;
    std::string expected = c.Reason;
    if (const size_t at = expected.find("<src>"); at != std::string::npos) expected.replace(at, 5, S(src));
    EXPECT_EQ(reason, expected);
  }
}

// A link at the output name, dangling or not, is a taken name: the job
// writes the next free one, in the output folder, and the link and its
// target stay as they were. A DVD job's folder name counts the same.
TEST_F(DamagedSourceTest, ALinkAtTheOutputNameIsATakenName) {
  const std::string src = Path("clip.mkv");
  MakeClip(src, TClipSpec::Tiny(1));
  const fs::path elsewhere = Temp.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  struct TCase {
    const char* Profile;
    const char* Link;  // in the output folder
    const char* Expected;
  } cases[] = {
      {"AVI", "clip_new.avi", "clip_new_1.avi"},
      {"DVD", "clip_new.mpg", "clip_new_1.mpg"},
      {"DVD", "clip_new", "clip_new_1.mpg"},  // the title's folder
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Profile) + " with a link at " + c.Link);
    const fs::path out = Temp.Path() / ("out" + std::to_string(++n));
    fs::create_directories(out);
    const fs::path target = elsewhere / ("target" + std::to_string(n));
    fs::create_symlink(target, out / c.Link);
    const std::string ext = fs::path(c.Expected).extension().string();
    Queue(c.Profile, W(src), W((out / "clip_new").string() + ext));
    const auto [end, reason] = Run();
    EXPECT_EQ(end, "Success") << reason;
    EXPECT_EQ(Output(), (out / c.Expected).string());
    EXPECT_TRUE(fs::is_symlink(out / c.Link));
    EXPECT_FALSE(fs::exists(target)) << "written through the link";
    if (std::string(c.Profile) == "DVD")
      EXPECT_TRUE(fs::exists(out / "clip_new_1" / "VIDEO_TS" / "VIDEO_TS.IFO"));
    else
      EXPECT_TRUE(ReadBack(Output()).Opened);
  }
}

}  // namespace
