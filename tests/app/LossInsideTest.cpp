// What a source lost inside it, through the job road: a stretch of pictures
// or sound that went with damaged bytes is named whatever its length, and
// what the stream's own syntax or timing allows (zero padding between the
// units of an elementary stream, a recording that paused) is no loss.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "JobRoadTest.h"
#include "MediaTestSupport.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

// Named, as the unity build puts the test files' helpers in one unit.
namespace lossinside {

class LossInsideTest : public TJobRoadTest {
 protected:
  std::pair<std::string, std::string> Convert(const char* AProfile, const std::string& ASource,
                                              const std::string& AOutput) {
    QueueJob(W(AProfile), W(ASource), W(AOutput));
    TJobStarter starter(&Encoder);
    return TJobRoadTest::Run(starter, 0);
  }
};

void Ffmpeg(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  const TToolResult r = RunTool(args);
  ASSERT_EQ(r.Status, 0) << r.Output;
}

// ASize bytes about ACentre of the bytes (a fraction of their size)
// replaced by zeros or by random bytes.
std::string Damaged(std::string ABytes, size_t ASize, bool ARandom, double ACentre) {
  const size_t at = static_cast<size_t>(static_cast<double>(ABytes.size()) * ACentre) - ASize / 2;
  uint32_t x = 2463534242u;
  for (size_t i = at; i < at + ASize && i < ABytes.size(); ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    ABytes[i] = ARandom ? static_cast<char>(x) : '\0';
  }
  return ABytes;
}

// The place of the start code (its leading zero byte included) of the first
// picture's unit at or after AFrom: a slice of H.264 (types 1 and 5) or
// H.265 (types 0 to 21), the first slice of its picture.
size_t PictureStart(const std::string& ABytes, size_t AFrom, bool AHevc) {
  for (size_t i = AFrom; i + 5 < ABytes.size(); ++i) {
    if (ABytes[i] != 0 || ABytes[i + 1] != 0 || ABytes[i + 2] != 1) continue;
    const auto b = static_cast<unsigned char>(ABytes[i + 3]);
    const auto next = static_cast<unsigned char>(ABytes[i + 4 + (AHevc ? 1 : 0)]);
    // first_mb_in_slice / first_slice_segment_in_pic_flag: the picture's first slice.
    const bool first = AHevc ? (next & 0x80) != 0 : (next & 0x80) != 0;
    const int type = AHevc ? (b >> 1) & 0x3f : b & 0x1f;
    const bool slice = AHevc ? type <= 21 : type == 1 || type == 5;
    if (slice && first) return i > 0 && ABytes[i - 1] == 0 ? i - 1 : i;
  }
  return std::string::npos;
}

// An elementary stream counts its pictures for its times: zeros that took a
// picture's bytes are named by their count, while zeros a writer put
// between whole pictures or after the last (padding to a block) are no
// loss, whatever their length.
TEST_F(LossInsideTest, ZerosInAnElementaryStreamAreLostOnlyWhereAPictureWentWithThem) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "8", "-c:v", "libx264", "-preset", "ultrafast",
          "-b:v", "1M", Path("whole.h264")});
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "8", "-c:v", "libx265", "-preset", "ultrafast",
          "-x265-params", "log-level=error", "-b:v", "1M", Path("whole.h265")});
  struct TCase {
    const char* Name;
    const char* Whole;
    // The source's bytes from the whole stream's.
    std::function<std::string(const std::string&)> Make;
    bool Lost;
  };
  auto between = [](size_t ACount, bool AHevc) {
    return [=](const std::string& AWhole) {
      const size_t at = PictureStart(AWhole, AWhole.size() / 2, AHevc);
      return AWhole.substr(0, at) + std::string(ACount, '\0') + AWhole.substr(at);
    };
  };
  auto after = [](size_t ACount) {
    return [=](const std::string& AWhole) { return AWhole + std::string(ACount, '\0'); };
  };
  auto zeroed = [](const std::string& AWhole) { return Damaged(AWhole, AWhole.size() * 6 / 10, false, 0.5); };
  const TCase cases[] = {
      {"8 KiB of zeros between two pictures", "whole.h264", between(8192, false), false},
      {"4097 zeros between two pictures", "whole.h264", between(4097, false), false},
      {"64 KiB of zeros between two pictures", "whole.h264", between(65536, false), false},
      {"5000 zeros after its last picture", "whole.h264", after(5000), false},
      {"its middle 60 % zeros", "whole.h264", zeroed, true},
      {"8 KiB of zeros in a picture", "whole.h264",
       [](const std::string& AWhole) {
         const size_t at = PictureStart(AWhole, AWhole.size() / 2, false);
         std::string bytes = AWhole;
         std::fill(bytes.begin() + static_cast<long>(at) + 40, bytes.begin() + static_cast<long>(at) + 40 + 8192, '\0');
         return bytes;
       },
       true},
      {"H.265 with 8 KiB of zeros between two pictures", "whole.h265", between(8192, true), false},
      {"H.265 with 5000 zeros after its last picture", "whole.h265", after(5000), false},
      {"H.265 with its middle 60 % zeros", "whole.h265", zeroed, true},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string whole = qvTest::ReadFile(Path(c.Whole));
    const std::string src = Path("es" + std::to_string(++n) + (std::string(c.Whole).substr(5)));
    qvTest::WriteFile(src, c.Make(whole));
    const std::string out = OutputPath(u"MKV", "es-out" + std::to_string(n));
    const auto [end, reason] = Convert("MKV", src, out);
    if (!c.Lost) {
      EXPECT_EQ(end, "Success") << reason;
      EXPECT_EQ(reason, "");
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Find(0));
      EXPECT_EQ(r.Find(0)->Packets, 200);
      continue;
    }
    EXPECT_EQ(end, "Fail") << reason;
    const std::string head = "The source \"" + src + "\" is damaged or cut short: its video lost ";
    EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
    EXPECT_NE(reason.find(" bytes at 00:00:0"), std::string::npos) << reason;
    EXPECT_NE(reason.find(" it holds. What was converted is kept in \"" + out + "\"."), std::string::npos) << reason;
  }
}

// A stretch lost inside a source, small or large, random bytes or zeros,
// wherever it lies, fails the job naming the stretch, as larger damage
// does; the same sources whole, and healthy ones whose pictures or sound
// have gaps of their own, keep their verdicts.
TEST_F(LossInsideTest, AStretchLostInsideIsNamedWhateverItsLength) {
  auto tenSeconds = [](const std::vector<std::string>& AMore) {
    std::vector<std::string> a = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                                  "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
                                  "-t", "10",    "-g", "25"};
    a.insert(a.end(), AMore.begin(), AMore.end());
    for (const char* s : {"-c:v", "libx264", "-preset", "ultrafast", "-b:v", "1M", "-c:a", "aac"}) a.push_back(s);
    return a;
  };
  auto make = [&](const std::vector<std::string>& AMore, const std::string& AName) {
    std::vector<std::string> a = tenSeconds(AMore);
    a.push_back(Path(AName));
    Ffmpeg(a);
    return qvTest::ReadFile(Path(AName));
  };
  const std::string ts = make({}, "whole.ts"), mkv = make({}, "whole.mkv"), avi = make({}, "whole.avi");
  struct TCase {
    std::string Name;
    std::string Bytes;
    const char* Extension;
    bool Lost;
  };
  std::vector<TCase> cases;
  for (const size_t kib : {8, 16, 32, 64, 128})
    for (const bool random : {true, false})
      for (const double centre : {0.3, 0.5, 0.75})
        cases.push_back({"a TS with " + std::to_string(kib) + " KiB of " + (random ? "random bytes" : "zeros") +
                             " at " + std::to_string(static_cast<int>(centre * 100)) + " %",
                         Damaged(ts, kib * 1024, random, centre), ".ts", true});
  for (const size_t kib : {4, 16})
    cases.push_back({"an MKV with " + std::to_string(kib) + " KiB of random bytes", Damaged(mkv, kib * 1024, true, 0.5),
                     ".mkv", true});
  for (const size_t kib : {8, 16, 32, 64})
    for (const double centre : {0.3, 0.5, 0.75})
      cases.push_back({"an AVI with " + std::to_string(kib) + " KiB of random bytes at " +
                           std::to_string(static_cast<int>(centre * 100)) + " %",
                       Damaged(avi, kib * 1024, true, centre), ".avi", true});
  const char* paused = "not(between(t\\,4\\,7))";
  const std::string vfr = std::string("select='") + paused + "'";
  cases.push_back({"a TS whole", ts, ".ts", false});
  cases.push_back({"an MKV whole", mkv, ".mkv", false});
  cases.push_back({"a TS of a recording that paused 3 s, its clocks running",
                   make({"-vf", vfr, "-af", std::string("a") + vfr, "-fps_mode", "passthrough"}, "paused.ts"), ".ts",
                   false});
  cases.push_back({"an MKV at a variable rate", make({"-vf", vfr, "-fps_mode", "vfr"}, "vfr.mkv"), ".mkv", false});
  cases.push_back({"an MP4 at a variable rate", make({"-vf", vfr, "-fps_mode", "vfr"}, "vfr.mp4"), ".mp4", false});
  cases.push_back({"an AVI whole", avi, ".avi", false});
  cases.push_back({"an AVI at a variable rate", make({"-vf", vfr, "-fps_mode", "vfr"}, "vfr.avi"), ".avi", false});
  cases.push_back(
      {"an AVI whose sound has a gap", make({"-af", std::string("a") + vfr}, "sound-gap.avi"), ".avi", false});
  cases.push_back(
      {"an MKV whose sound has a gap", make({"-af", std::string("a") + vfr}, "sound-gap.mkv"), ".mkv", false});
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string src = Path("source" + std::to_string(++n) + c.Extension);
    qvTest::WriteFile(src, c.Bytes);
    const std::string out = OutputPath(u"MKV", "out" + std::to_string(n));
    const auto [end, reason] = Convert("MKV", src, out);
    if (!c.Lost) {
      EXPECT_EQ(end, "Success") << reason;
      EXPECT_EQ(reason, "");
      continue;
    }
    EXPECT_EQ(end, "Fail") << reason;
    EXPECT_EQ(
        reason.rfind("The source \"" + src + "\" is damaged or cut short: its video could not be decoded from ", 0), 0u)
        << reason;
    EXPECT_NE(reason.find(" What was converted is kept in \"" + out + "\"."), std::string::npos) << reason;
  }
}

}  // namespace lossinside
