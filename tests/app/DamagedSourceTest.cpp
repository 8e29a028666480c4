// Sources that are damaged inside a whole index, or odd in a way that used to
// give a false cause, through the job road: each job ends with its true
// cause, and keeps what it converted. Outputs never go through a link.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <tuple>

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
       "AVI", "Success", ""},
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

namespace {

// Writes a file with the ffmpeg command; fails the test on error.
void Ffmpeg(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  const TToolResult r = RunTool(args);
  ASSERT_EQ(r.Status, 0) << r.Output;
}

// ASize bytes about ACentre of the file (a fraction of its size) replaced:
// zeros, or random bytes.
void DamageMiddle(const std::string& AFrom, const std::string& ATo, size_t ASize, bool ARandom, double ACentre = 0.5) {
  std::string bytes = qvTest::ReadFile(AFrom);
  ASSERT_GT(bytes.size(), ASize);
  const size_t at = static_cast<size_t>(static_cast<double>(bytes.size()) * ACentre) - ASize / 2;
  uint32_t x = 2463534242u;
  for (size_t i = at; i < at + ASize; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    bytes[i] = ARandom ? static_cast<char>(x) : '\0';
  }
  qvTest::WriteFile(ATo, bytes);
}

uint32_t Be32(const std::string& ABytes, size_t AAt) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(ABytes[AAt + i]);
  return v;
}

std::string PutBe32(uint32_t AValue) {
  std::string b(4, '\0');
  for (size_t i = 0; i < 4; ++i) b[i] = static_cast<char>(AValue >> (24 - 8 * i));
  return b;
}

// An MP4 box of the type with the body.
std::string Box(const char* AType, const std::string& ABody) {
  return PutBe32(static_cast<uint32_t>(ABody.size() + 8)) + AType + ABody;
}

// The boxes in ABytes from AFrom to ATo: their places, sizes and types.
struct TBoxAt {
  size_t At, Size;
  std::string Type;
};
std::vector<TBoxAt> Boxes(const std::string& ABytes, size_t AFrom, size_t ATo) {
  std::vector<TBoxAt> boxes;
  while (AFrom + 8 <= ATo) {
    const size_t size = Be32(ABytes, AFrom);
    if (size < 8 || AFrom + size > ATo) break;
    boxes.push_back({AFrom, size, ABytes.substr(AFrom + 4, 4)});
    AFrom += size;
  }
  return boxes;
}

// The MP4 (its index after its data) with each track's edit list made
// AEdits: segments of the movie's length played from a place of the
// track's media, both in seconds.
std::string WithEdits(const std::string& AWhole, const std::vector<std::pair<double, double>>& AEdits) {
  std::string out;
  for (const TBoxAt& top : Boxes(AWhole, 0, AWhole.size())) {
    if (top.Type != "moov") {
      out += AWhole.substr(top.At, top.Size);
      continue;
    }
    uint32_t movieScale = 1000;
    std::string moov;
    for (const TBoxAt& m : Boxes(AWhole, top.At + 8, top.At + top.Size)) {
      if (m.Type == "mvhd") movieScale = Be32(AWhole, m.At + 20);
      if (m.Type != "trak") {
        moov += AWhole.substr(m.At, m.Size);
        continue;
      }
      uint32_t mediaScale = 1000;
      for (const TBoxAt& t : Boxes(AWhole, m.At + 8, m.At + m.Size))
        if (t.Type == "mdia")
          for (const TBoxAt& d : Boxes(AWhole, t.At + 8, t.At + t.Size))
            if (d.Type == "mdhd") mediaScale = Be32(AWhole, d.At + 20);
      std::string elst = PutBe32(0) + PutBe32(static_cast<uint32_t>(AEdits.size()));
      for (const auto& [length, from] : AEdits)
        elst += PutBe32(static_cast<uint32_t>(length * movieScale)) +
                PutBe32(static_cast<uint32_t>(from * mediaScale)) + PutBe32(0x10000);
      std::string trak;
      for (const TBoxAt& t : Boxes(AWhole, m.At + 8, m.At + m.Size)) {
        if (t.Type == "edts") continue;
        trak += AWhole.substr(t.At, t.Size);
        if (t.Type == "tkhd") trak += Box("edts", Box("elst", elst));
      }
      moov += Box("trak", trak);
    }
    out += Box("moov", moov);
  }
  return out;
}

// A 10 s test picture of 320 x 240 (a key picture each second) and a tone.
std::vector<std::string> TenSeconds() {
  return {"-f",   "lavfi",   "-i",      "testsrc2=size=320x240:rate=25",
          "-f",   "lavfi",   "-i",      "sine=f=440:sample_rate=48000",
          "-t",   "10",      "-g",      "25",
          "-c:v", "libx264", "-preset", "ultrafast",
          "-b:v", "1M",      "-c:a",    "aac"};
}

}  // namespace

// A reader that resynchronises past damaged data gives no read error: its
// warning, a packet it marks corrupt, or bytes between two packets that no
// packet took, names the stretch lost.
TEST_F(DamagedSourceTest, DamageAReaderPassesOverFailsTheJobNamingTheStretch) {
  std::vector<std::string> whole = TenSeconds();
  whole.push_back(Path("whole.mkv"));
  Ffmpeg(whole);
  Ffmpeg({"-i", Path("whole.mkv"), "-c", "copy", Path("whole.ts")});
  Ffmpeg({"-i", Path("whole.mkv"), "-c:v", "mpeg4", "-b:v", "1M", "-c:a", "libmp3lame", Path("whole.avi")});
  Ffmpeg({"-i", Path("whole.mkv"), "-vn", "-c:a", "pcm_s16le", Path("sound.mkv")});
  Ffmpeg({"-i", Path("whole.mkv"), "-an", "-c", "copy", Path("pictures.mkv")});
  Ffmpeg({"-i", Path("whole.mkv"), "-map", "0:a", "-map", "0:v", "-c", "copy", Path("sound-first.mkv")});
  // 20 s at a low rate, for a loss of 13 s.
  Ffmpeg({"-f",           "lavfi",   "-i",      "testsrc2=size=160x120:rate=25",
          "-f",           "lavfi",   "-i",      "sine=f=440:sample_rate=48000",
          "-t",           "20",      "-g",      "25",
          "-c:v",         "libx264", "-preset", "ultrafast",
          "-b:v",         "300k",    "-c:a",    "aac",
          Path("long.ts")});
  // 640 x 360 at about a megabit a second: 128 KiB is about a second.
  Ffmpeg({"-f",
          "lavfi",
          "-i",
          "testsrc2=size=640x360:rate=25",
          "-f",
          "lavfi",
          "-i",
          "sine=f=440:sample_rate=48000",
          "-t",
          "10",
          "-g",
          "25",
          "-c:v",
          "libx264",
          "-preset",
          "ultrafast",
          "-b:v",
          "900k",
          "-c:a",
          "aac",
          Path("megabit.ts")});
  struct TCase {
    const char* Name;
    const char* Whole;
    const char* Damaged;
    size_t Size;
    bool Random;
    std::vector<const char*> Profiles;
    double Centre;
    // The stretch the cause names, where the test holds it to one.
    const char* Stretch = "";
  };
  const std::vector<const char*> both = {"MKV", "MP3"};
  const TCase cases[] = {
      {"an MKV with 256 KiB of zeros", "whole.mkv", "zeros.mkv", 256 * 1024, false, both, 0.5},
      {"an MKV with 256 KiB of random bytes", "whole.mkv", "random.mkv", 256 * 1024, true, both, 0.5},
      // Picture and sound lost over one stretch are both named, whichever
      // stream comes first.
      {"an MKV with 256 KiB of random bytes, its sound first",
       "sound-first.mkv",
       "sound-first-random.mkv",
       256 * 1024,
       true,
       {"MKV"},
       0.5,
       "its video could not be decoded from 00:00:04.021 to 00:00:06.021 and its sound from 00:00:03.9"},
      {"a TS with 256 KiB of random bytes", "whole.ts", "random.ts", 256 * 1024, true, both, 0.5},
      {"an AVI with 256 KiB of random bytes", "whole.avi", "random.avi", 256 * 1024, true, both, 0.5},
      // Sound and pictures lost for about a second.
      {"a TS with 144 KiB of random bytes", "whole.ts", "random144.ts", 144 * 1024, true, {"MKV"}, 0.5},
      // Pictures lost for 1.00 s, its key picture among them.
      {"a 640 x 360 TS with 128 KiB of random bytes",
       "megabit.ts",
       "random128.ts",
       128 * 1024,
       true,
       {"MKV"},
       0.5,
       "its video could not be decoded from 00:00:04.341 to 00:00:05.341 "},
      {"a TS with 256 KiB of random bytes among the packets read while probing", "whole.ts", "early.ts", 256 * 1024,
       true, both, 0.2},
      {"a TS that lost 13 s", "long.ts", "lost.ts", 740 * 1024, true, {"MP3"}, 0.575, " to 00:00:18."},
      // The picture's leap moves the file's clock: the sound's is named too.
      {"a TS that lost 13 s of picture and sound",
       "long.ts",
       "lost.ts",
       740 * 1024,
       true,
       {"MKV"},
       0.575,
       "its video could not be decoded from 00:00:04.621 to 00:00:18.301 and its sound from 00:00:04.458 to "
       "00:00:18.154 "},
      {"an MKV of sound only with 256 KiB of random bytes",
       "sound.mkv",
       "sound-random.mkv",
       256 * 1024,
       true,
       {"MP3"},
       0.5},
      {"an MKV of pictures only with 256 KiB of random bytes",
       "pictures.mkv",
       "pictures-random.mkv",
       256 * 1024,
       true,
       {"MKV"},
       0.5},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const std::string src = Path(c.Damaged);
    DamageMiddle(Path(c.Whole), src, c.Size, c.Random, c.Centre);
    for (const char* profile : c.Profiles) {
      SCOPED_TRACE(std::string(c.Name) + " to " + profile);
      const std::string out = OutputPath(W(profile), "stretch" + std::to_string(++n));
      Queue(profile, W(src), W(out));
      const auto [end, reason] = Run();
      EXPECT_EQ(end, "Fail") << reason;
      const std::string head = "The source \"" + src + "\" is damaged or cut short: its ";
      EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
      EXPECT_NE(reason.find(" could not be decoded from 00:00:0"), std::string::npos) << reason;
      EXPECT_NE(reason.find(c.Stretch), std::string::npos) << reason;
      EXPECT_NE(reason.find(" What was converted is kept in \"" + out + "\"."), std::string::npos) << reason;
    }
  }
}

// Gaps that are no loss: each job ends "Success".
TEST_F(DamagedSourceTest, GapsThatAreNoLossStaySuccess) {
  struct TCase {
    const char* Name;
    std::function<std::string()> Make;
    const char* Profile;
  };
  auto tone = [](const char* ASeconds) {
    return std::vector<std::string>{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25",
                                    "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
                                    "-t", ASeconds};
  };
  const TCase cases[] = {
      {"a screen recording with 3 s holes in its pictures",
       [&] {
         std::vector<std::string> a = tone("12");
         for (const char* s : {"-vf", "select='not(between(t\\,2\\,5))*not(between(t\\,7\\,10))'", "-fps_mode", "vfr",
                               "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"})
           a.push_back(s);
         a.push_back(Path("screen.mkv"));
         Ffmpeg(a);
         return Path("screen.mkv");
       },
       "MKV"},
      {"an AVI with 1.5 s holes in its pictures",
       [&] {
         std::vector<std::string> a = tone("8");
         for (const char* s : {"-vf", "select='not(between(t\\,2\\,3.5))*not(between(t\\,5\\,6.5))'", "-fps_mode",
                               "vfr", "-c:v", "mpeg4", "-c:a", "libmp3lame"})
           a.push_back(s);
         a.push_back(Path("holes.avi"));
         Ffmpeg(a);
         return Path("holes.avi");
       },
       "MKV"},
      {"an Opus stream with DTX over its silence",
       [&] {
         Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                 "sine=f=440:sample_rate=48000,volume='if(between(t\\,2\\,7)\\,0\\,1)':eval=frame", "-t", "9", "-c:v",
                 "libx264", "-preset", "ultrafast", "-c:a", "libopus", "-dtx", "1", Path("dtx.mkv")});
         return Path("dtx.mkv");
       },
       "MKV"},
      {"a TS whose time stamps reset",
       [&] {
         std::vector<std::string> a = tone("4");
         for (const char* s : {"-c:v", "mpeg2video", "-c:a", "mp2"}) a.push_back(s);
         a.push_back(Path("part.ts"));
         Ffmpeg(a);
         const std::string part = qvTest::ReadFile(Path("part.ts"));
         qvTest::WriteFile(Path("reset.ts"), part + part);
         return Path("reset.ts");
       },
       "MP3"},
      {"an edit-listed MP4",
       [&] {
         std::vector<std::string> a = tone("6");
         for (const char* s : {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}) a.push_back(s);
         a.push_back(Path("plain.mp4"));
         Ffmpeg(a);
         Ffmpeg({"-ss", "1.3", "-i", Path("plain.mp4"), "-c", "copy", Path("edit.mp4")});
         return Path("edit.mp4");
       },
       "MKV"},
      {"an MKV whose picture and sound pause 4 s, its clocks running",
       [&] {
         std::vector<std::string> a = tone("12");
         for (const char* s : {"-vf", "select='not(between(t\\,4\\,8))'", "-af", "aselect='not(between(t\\,4\\,8))'",
                               "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"})
           a.push_back(s);
         a.push_back(Path("paused.mkv"));
         Ffmpeg(a);
         return Path("paused.mkv");
       },
       "MKV"},
      {"a screen recording at a variable rate with its silence dropped",
       [&] {
         std::vector<std::string> a = tone("12");
         for (const char* s : {"-vf", "select='not(between(t\\,2\\,5))*not(between(t\\,7\\,10))'", "-af",
                               "aselect='not(between(t\\,3\\,6))*not(between(t\\,8\\,9.5))'", "-fps_mode", "vfr",
                               "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"})
           a.push_back(s);
         a.push_back(Path("silence-dropped.mkv"));
         Ffmpeg(a);
         return Path("silence-dropped.mkv");
       },
       "MKV"},
      {"an MP4 whose edit list plays a stretch twice",
       [&] {
         std::vector<std::string> a = tone("6");
         for (const char* s : {"-g", "25", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}) a.push_back(s);
         a.push_back(Path("once.mp4"));
         Ffmpeg(a);
         // 0-3 s, 1-3 s again, then 3-6 s.
         qvTest::WriteFile(Path("twice.mp4"), WithEdits(qvTest::ReadFile(Path("once.mp4")), {{3, 0}, {2, 1}, {3, 3}}));
         return Path("twice.mp4");
       },
       "MKV"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string src = c.Make();
    const std::string out = OutputPath(W(c.Profile), "gap" + std::to_string(++n));
    Queue(c.Profile, W(src), W(out));
    const auto [end, reason] = Run();
    EXPECT_EQ(end, "Success") << reason;
  }
}

// A slide show's first picture lies past the window the library probes;
// a cover picture is a still for the sound's length, never a stream of
// 90000 pictures a second.
TEST_F(DamagedSourceTest, SlideShowsAndCoverPicturesConvert) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=0.2", "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
          "-t", "20", "-c:v", "libx264", "-c:a", "aac", Path("fps_0.2.mkv")});
  Ffmpeg({"-f",
          "lavfi",
          "-i",
          "testsrc2=size=320x240:rate=1",
          "-f",
          "lavfi",
          "-i",
          "sine=f=440:sample_rate=44100",
          "-t",
          "6",
          "-map",
          "1:a",
          "-map",
          "0:v",
          "-frames:v",
          "1",
          "-c:a",
          "libmp3lame",
          "-c:v",
          "mjpeg",
          "-disposition:v",
          "attached_pic",
          "-id3v2_version",
          "3",
          Path("cover.mp3")});
  struct TCase {
    const char* Source;
    const char* Profile;
    const char* VideoCodec;
    const char* FrameRate;
    // Seconds of pictures the output holds at least.
    double Pictures;
  };
  const TCase cases[] = {
      {"fps_0.2.mkv", "AVI", "", "25", 15},
      {"fps_0.2.mkv", "DVD", "", "", 15},
      {"cover.mp3", "MP4", "h264(Normal)", "", 5},
      {"cover.mp3", "MP4", "", "", 5},
      {"cover.mp3", "MKV", "", "", 5},
      {"cover.mp3", "AVI", "", "", 5},
      {"cover.mp3", "Images/Pictures", "", "", 0},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Source) + " to " + c.Profile + " " + c.VideoCodec);
    const std::string out = OutputPath(W(c.Profile), "still" + std::to_string(++n));
    Queue(c.Profile, W(Path(c.Source)), W(out));
    if (*c.VideoCodec) JobTable::Job(0).VideoCodec = W(c.VideoCodec);
    if (*c.FrameRate) JobTable::Job(0).FrameRate = W(c.FrameRate);
    const bool pictures = std::string(c.Profile) == "Images/Pictures";
    if (pictures) JobTable::Record(0).Output = u"JPEG";
    TJobStarter starter(&Encoder);
    const auto [end, reason] = TJobRoadTest::Run(starter, 0);
    ASSERT_EQ(end, "Success") << reason;
    if (std::string(c.Profile) == "DVD") continue;
    if (pictures) {
      // The sequence of a still is its one picture.
      int count = 0;
      for (const auto& e : fs::directory_iterator(S(starter.JPEGBmpDir()))) count += e.is_regular_file();
      EXPECT_EQ(count, 1);
      continue;
    }
    const TFileReport r = ReadBack(S(JobTable::Job(0).OutputFile));
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* video = r.Find(0);
    ASSERT_TRUE(video);
    EXPECT_GE(video->Duration, c.Pictures);
    EXPECT_LT(video->Duration, 25);
  }
}

// A slide show at "Original Value" keeps its rate wherever the output can
// write it: its four pictures, one each 5 s, in step with the sound (an AVI
// once moved all but the first by 5 s). Only an SWF with sound refuses it.
TEST_F(DamagedSourceTest, ASlideShowKeepsItsRateAtTheOriginalValue) {
  TClipSpec spec = TClipSpec::Tiny(20);
  spec.Width = 176;
  spec.Height = 144;
  spec.RateNum = 1;
  spec.RateDen = 5;
  spec.Gop = 1;
  MakeClip(Path("slides.mkv"), spec);
  spec.AudioCodec.clear();
  MakeClip(Path("silent.mkv"), spec);
  struct TCase {
    const char* Source;
    const char* Profile;
    const char* VideoCodec;  // empty: the profile's
    bool Converts;
  };
  const TCase cases[] = {
      {"slides.mkv", "3GP Phone Video", "", true},
      {"slides.mkv", "ASF", "", true},
      {"slides.mkv", "AVI", "", true},
      {"slides.mkv", "AVI", "xvid", true},
      {"slides.mkv", "AVI", "h264", true},
      {"slides.mkv", "AVI", "mjpeg", true},
      {"slides.mkv", "AVI", "uncompressed", true},
      {"slides.mkv", "FLV", "", true},
      {"slides.mkv", "MKV", "", true},
      {"slides.mkv", "MP4", "", true},
      {"slides.mkv", "MP4", "h264(Normal)", true},
      {"slides.mkv", "MOV", "", true},
      {"slides.mkv", "WMV", "", true},
      {"slides.mkv", "RM", "", true},
      {"silent.mkv", "SWF", "", true},
      {"slides.mkv", "SWF", "", false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Source) + " to " + c.Profile + " " + c.VideoCodec);
    const std::string out = OutputPath(W(c.Profile), "slides" + std::to_string(++n));
    Queue(c.Profile, W(Path(c.Source)), W(out));
    if (*c.VideoCodec) JobTable::Job(0).VideoCodec = W(c.VideoCodec);
    const auto [end, reason] = Run();
    if (!c.Converts) {
      EXPECT_EQ(end, "Fail");
      EXPECT_EQ(reason, "The video of \"" + Path(c.Source) +
                            "\" shows fewer than one picture in two seconds, a frame rate that the \"" + c.Profile +
                            "\" output cannot keep: choose a frame rate for the job in place of \"Original Value\".");
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    ASSERT_EQ(end, "Success") << reason;
    const TFileReport r = ReadBack(Output());
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* video = r.Find(0);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->Packets, 4);
    // From the first picture to the last one's end, or to its start where
    // the container keeps no durations.
    EXPECT_GE(video->Duration, 15);
    EXPECT_LE(video->Duration, 20.1);
  }
}

// Names past the 2047 bytes the engine once held are the system's to
// refuse; a DVD folder longer than dvdauthor can write into is refused
// before the conversion, with that cause.
TEST_F(DamagedSourceTest, LongNamesConvertAndATooLongDVDFolderIsRefusedFirst) {
  // A folder of the test's whose name is ABytes long, made.
  auto folder = [&](const std::string& ABase, size_t ABytes) {
    std::string name = Path(ABase);
    while (name.size() < ABytes) name += "/" + std::string(std::min<size_t>(200, ABytes - name.size() - 1), 'd');
    fs::create_directories(name);
    return name;
  };
  const std::string source = folder("in", 2236) + "/clip.mkv";
  ASSERT_EQ(source.size(), 2245u);
  MakeClip(source, TClipSpec::Tiny(2));
  const std::string longOut = folder("out", 2241) + "/clip.avi";
  struct TCase {
    const char* Name;
    std::string Source, Output;
    const char* Profile;
    const char* End;
  };
  const std::string dvd = folder("dvd", 978) + ".mpg";
  const std::string tooLong = folder("far", 4080) + "/a-name-past-what-the-system-takes.avi";
  const TCase cases[] = {
      {"a source of 2245 bytes", source, Path("short.avi"), "AVI", "Success"},
      {"an output of 2250 bytes", Path("short.mkv"), longOut, "AVI", "Success"},
      {"a DVD folder of 977 bytes", Path("short.mkv"), folder("fits", 977) + ".mpg", "DVD", "Success"},
      {"a DVD folder of 978 bytes", Path("short.mkv"), dvd, "DVD", "Fail"},
      {"an output of 4119 bytes", Path("short.mkv"), tooLong, "AVI", "Fail"},
  };
  MakeClip(Path("short.mkv"), TClipSpec::Tiny(2));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Queue(c.Profile, W(c.Source), W(c.Output));
    const auto [end, reason] = Run();
    EXPECT_EQ(end, c.End) << reason;
    if (std::string(c.End) == "Success") continue;
    if (c.Output == tooLong) {
      EXPECT_NE(reason.find("File name too long"), std::string::npos) << reason;
      continue;
    }
    const std::string folderName = dvd.substr(0, dvd.size() - 4);
    EXPECT_EQ(reason, "The DVD folder \"" + folderName +
                          "\" has a name of 978 bytes, longer than the 977 that dvdauthor can write into: choose an "
                          "output folder with a shorter name.");
    EXPECT_FALSE(fs::exists(dvd));
  }
}

// A name that is not UTF-8 shows in the job's cause as the open dialog
// lists it (its bytes kept), not as replacement characters.
TEST_F(DamagedSourceTest, ANameThatIsNotUTF8ShowsInTheCauseAsTheDialogsShowIt) {
  const std::string whole = WholeMp4(Path("whole.mp4"));
  qvTest::WriteFile(Path("cut_caf\xe9.mp4"), whole.substr(0, whole.size() * 4 / 10));
  TSearchRec rec;
  ASSERT_EQ(FindFirst(W(Path("cut_caf*")), faAnyFile, rec), 0);
  const String src = W(Temp.Path().string() + "/") + rec.Name;
  FindClose(rec);
  const String out = FileNameToString(Path("out_caf\xe9.avi"));
  Queue("AVI", src, out);
  const auto [end, reason] = Run();
  ASSERT_EQ(end, "Fail");
  String cause;
  for (const TTerminateInfo& n : Notices)
    if (n.TaskIndex >= 0 && !n.Finished) cause = n.ExceptionMsg;
  EXPECT_EQ(cause.rfind(u"The source \"" + src + u"\" is damaged or cut short: ", 0), 0u) << reason;
  EXPECT_NE(cause.find(u" is kept in \"" + out + u"\"."), String::npos) << reason;
  EXPECT_EQ(cause.find(u'\xFFFD'), String::npos) << reason;
}

namespace {

// The MKV with its clusters from AFromPercent to AToPercent of its bytes
// (the first cluster at least) turned into one Void element: the reader
// passes over them without a word, and only the places of its packets show
// the bytes lost.
void VoidClusters(const std::string& AFrom, const std::string& ATo, size_t AFromPercent = 40, size_t AToPercent = 60) {
  std::string bytes = qvTest::ReadFile(AFrom);
  const std::string cluster = "\x1f\x43\xb6\x75";
  const size_t from = bytes.find(cluster, bytes.size() * AFromPercent / 100);
  ASSERT_NE(from, std::string::npos);
  const size_t to = bytes.find(cluster, std::max(from + 1, bytes.size() * AToPercent / 100));
  ASSERT_NE(to, std::string::npos);
  // The Void's ID, its size in 8 bytes, then its body.
  std::string element = "\xec\x01";
  const uint64_t body = to - from - 9;
  for (int i = 6; i >= 0; --i) element += static_cast<char>(body >> (8 * i));
  bytes.replace(from, element.size(), element);
  qvTest::WriteFile(ATo, bytes);
}

}  // namespace

// Sources of one kind only: a jump of their one stream past bytes the
// reader passed over is loss, with no other stream to compare with.
TEST_F(DamagedSourceTest, BytesPassedOverInASourceOfOneKindFailTheJob) {
  std::vector<std::string> whole = TenSeconds();
  whole.push_back(Path("whole.mkv"));
  Ffmpeg(whole);
  Ffmpeg({"-i", Path("whole.mkv"), "-vn", "-c:a", "pcm_s16le", Path("sound.mkv")});
  Ffmpeg({"-i", Path("whole.mkv"), "-an", "-c", "copy", Path("pictures.mkv")});
  struct TCase {
    const char* Whole;
    const char* Damaged;
    const char* Profile;
    const char* What;
  } cases[] = {
      {"sound.mkv", "sound-void.mkv", "MP3", "its sound"},
      {"pictures.mkv", "pictures-void.mkv", "MKV", "its video"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Damaged);
    const std::string src = Path(c.Damaged);
    VoidClusters(Path(c.Whole), src);
    const std::string out = OutputPath(W(c.Profile), "void" + std::to_string(++n));
    Queue(c.Profile, W(src), W(out));
    const auto [end, reason] = Run();
    EXPECT_EQ(end, "Fail") << reason;
    EXPECT_EQ(
        reason.rfind(
            "The source \"" + src + "\" is damaged or cut short: " + c.What + " could not be decoded from 00:00:0", 0),
        0u)
        << reason;
  }
}

// Two broadcast recordings joined end to end (cat): the reader restarts
// its continuity counters and marks the first one's last picture corrupt,
// and the clock leaps (15 min ahead, or 10 min back, which the reader takes
// for a wrap of its 33-bit clock). The second starts as a receiver's
// recording does, amid a group of pictures, so that the decoder refuses
// its first ones. No bytes were lost there: the join is no damage, and the
// output holds both recordings.
TEST_F(DamagedSourceTest, RecordingsJoinedEndToEndConvertWhole) {
  auto recording = [&](const std::string& AName, const char* AOffset) {
    Ffmpeg({"-f",
            "lavfi",
            "-i",
            "testsrc2=size=160x120:rate=25",
            "-f",
            "lavfi",
            "-i",
            "sine=f=440:sample_rate=48000",
            "-t",
            "5",
            "-g",
            "12",
            "-c:v",
            "libx264",
            "-preset",
            "ultrafast",
            "-c:a",
            "aac",
            "-output_ts_offset",
            AOffset,
            Path(AName)});
    return qvTest::ReadFile(Path(AName));
  };
  // From its 20th transport packet on, a tenth of a second in.
  auto amid = [](const std::string& ABytes) { return ABytes.substr(20 * 188); };
  qvTest::WriteFile(Path("ahead.ts"), recording("at0.ts", "0") + amid(recording("at900.ts", "900")));
  qvTest::WriteFile(Path("wrapped.ts"), recording("at600.ts", "600") + amid(qvTest::ReadFile(Path("at0.ts"))));
  struct TCase {
    const char* Profile;
    const char* VideoCodec;  // empty: the profile's
  } cases[] = {{"MKV", ""}, {"MP4", "h264(Normal)"}, {"MP3", ""}};
  int n = 0;
  for (const char* source : {"ahead.ts", "wrapped.ts"}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(source) + " to " + c.Profile + " " + c.VideoCodec);
      const std::string out = OutputPath(W(c.Profile), "joined" + std::to_string(++n));
      Queue(c.Profile, W(Path(source)), W(out));
      if (*c.VideoCodec) JobTable::Job(0).VideoCodec = W(c.VideoCodec);
      const auto [end, reason] = Run();
      EXPECT_EQ(end, "Success") << reason;
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      for (const TStreamReport& s : r.Streams) {
        EXPECT_GT(s.Duration, 9.2) << s.Type;
        EXPECT_LT(s.Duration, 10.5) << s.Type;
      }
    }
  }
}

// A source that states no length (a transport or program stream) ends
// where its recorder stopped, amid a packet or a picture: it has simply
// ended there. The job converts it whole, and its note says where it ends.
// One that states its length and ends short of it is cut short. A sign of
// lost bytes that the file's later packets went past is no cut at its end,
// though a stream that had ended before it saw no packet after it.
TEST_F(DamagedSourceTest, ASourceThatStatesNoLengthEndsWhereItStops) {
  auto recording = [&](const char* ASound, const std::string& AName) {
    Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
            "-t", "4", "-g", "50", "-c:v", "libx264", "-preset", "veryfast", "-c:a", ASound, Path(AName)});
    return qvTest::ReadFile(Path(AName));
  };
  // The first APercent of the bytes, on a transport packet's boundary, and
  // AInside bytes of the next.
  auto stopped = [&](const std::string& ABytes, size_t APercent, size_t AInside, const std::string& AName) {
    qvTest::WriteFile(Path(AName), ABytes.substr(0, ABytes.size() * APercent / 100 / 188 * 188 + AInside));
    return Path(AName);
  };
  const std::string mp2 = recording("mp2", "mp2.ts"), aac = recording("aac", "aac.ts"),
                    ac3 = recording("ac3", "ac3.ts"), m2ts = recording("aac", "whole.m2ts");
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:sample_rate=48000", "-t", "4", "-c:a", "mp2", Path("mp2-only.ts")});
  const std::string mp2Only = qvTest::ReadFile(Path("mp2-only.ts"));
  // Its packets are 192 bytes, a time code before each.
  ASSERT_EQ(m2ts.size() % 192, 0u);
  qvTest::WriteFile(Path("m2ts-60i.m2ts"), m2ts.substr(0, m2ts.size() * 6 / 10 / 192 * 192 + 100));
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
          "-t", "4", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg", Path("whole.mpg")});
  const std::string mpg = qvTest::ReadFile(Path("whole.mpg"));
  // The muxer's packs are 2048 bytes.
  ASSERT_EQ(mpg.size() % 2048, 0u);
  const size_t half = mpg.size() / 4096 * 2048;
  qvTest::WriteFile(Path("packs.mpg"), mpg.substr(0, half));
  qvTest::WriteFile(Path("pack.mpg"), mpg.substr(0, half + 1000));
  // Its sound ends at 1 s, its pictures run on to 4 s; half a second of
  // them lost at 70 % of its bytes.
  Ffmpeg({"-f",
          "lavfi",
          "-i",
          "testsrc2=size=160x120:rate=25",
          "-f",
          "lavfi",
          "-t",
          "1",
          "-i",
          "sine=f=440:sample_rate=48000",
          "-t",
          "4",
          "-g",
          "12",
          "-c:v",
          "libx264",
          "-preset",
          "ultrafast",
          "-c:a",
          "aac",
          Path("sound-ends.mkv")});
  VoidClusters(Path("sound-ends.mkv"), Path("lost-after-sound.mkv"), 70, 70);
  const std::string mkv = qvTest::ReadFile(Path("sound-ends.mkv"));
  qvTest::WriteFile(Path("cut.mkv"), mkv.substr(0, mkv.size() * 6 / 10));
  struct TCase {
    const char* Name;
    std::string Source;
    const char* Profile;
    const char* VideoCodec;  // empty: the profile's
    const char* End;
    // The note of a success after the source's name, whole (empty for
    // none); the start of the reason of a failure.
    const char* Says;
  };
  const TCase cases[] = {
      {"a TS with MP2 stopped on a packet's boundary", stopped(mp2, 90, 0, "mp2-90.ts"), "MKV", "", "Success",
       "\" ends at 00:00:03.770: its last packet was incomplete."},
      {"a TS with MP2 stopped inside a packet", stopped(mp2, 85, 100, "mp2-85i.ts"), "MP3", "", "Success",
       "\" ends at 00:00:03.610: its last packet was incomplete."},
      {"a TS with AAC stopped on a packet's boundary", stopped(aac, 85, 0, "aac-85.ts"), "MP4", "h264(Normal)",
       "Success", ""},
      {"a TS with AAC stopped inside a packet", stopped(aac, 85, 100, "aac-85i.ts"), "AVI", "", "Success",
       "\" ends at 00:00:03.621: its last packet was incomplete."},
      {"a TS of MP2 alone stopped inside a packet", stopped(mp2Only, 60, 100, "mp2-only-60i.ts"), "MP3", "", "Success",
       "\" ends at 00:00:02.424: its last packet was incomplete."},
      {"an M2TS stopped inside a packet", Path("m2ts-60i.m2ts"), "MKV", "", "Success",
       "\" ends at 00:00:02.701: its last sound was incomplete."},
      {"a TS with AC-3 stopped inside a packet", stopped(ac3, 85, 100, "ac3-85i.ts"), "MP3", "", "Success",
       "\" ends at 00:00:03.445: its last sound was incomplete."},
      {"a program stream cut between two packs", Path("packs.mpg"), "MKV", "", "Success", ""},
      {"a program stream cut inside a pack", Path("pack.mpg"), "MKV", "", "Success",
       "\" ends at 00:00:02.210: its last packet was incomplete."},
      {"an MKV cut at 60 %", Path("cut.mkv"), "MKV", "", "Fail", "\" is damaged or cut short: it ends at 00:00:0"},
      // The sound's end is no cut; the pictures lost are named.
      {"an MKV whose sound ended before a loss", Path("lost-after-sound.mkv"), "MKV", "", "Fail",
       "\" is damaged or cut short: its video could not be decoded from 00:00:02.9"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " to " + c.Profile + " " + c.VideoCodec);
    const std::string out = OutputPath(W(c.Profile), "stopped" + std::to_string(++n));
    Queue(c.Profile, W(c.Source), W(out));
    if (*c.VideoCodec) JobTable::Job(0).VideoCodec = W(c.VideoCodec);
    const auto [end, reason] = Run();
    EXPECT_EQ(end, c.End) << reason;
    const std::string says = *c.Says ? "The source \"" + c.Source + c.Says : "";
    if (end == "Success")
      EXPECT_EQ(reason, says);
    else
      EXPECT_EQ(reason.rfind(says, 0), 0u) << reason;
    ASSERT_TRUE(fs::exists(out));
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
  }
}

// A download cut short, its space taken by zeros: the decoder fails at the
// zeros and at its end, and the job says the source could be decoded up to
// a time. All it converted up to there is in the file it keeps, the
// pictures an encoder still held at the end among them.
TEST_F(DamagedSourceTest, WhatACutSourceIsSaidToKeepIsInTheFile) {
  std::vector<std::string> whole = TenSeconds();
  for (const char* s : {"-movflags", "+faststart"}) whole.push_back(s);
  whole.push_back(Path("whole.mp4"));
  Ffmpeg(whole);
  std::string bytes = qvTest::ReadFile(Path("whole.mp4"));
  std::fill(bytes.begin() + static_cast<long>(bytes.size() * 6 / 10), bytes.end(), '\0');
  const std::string src = Path("download.mp4");
  qvTest::WriteFile(src, bytes);
  struct TCase {
    const char* Profile;
    const char* VideoCodec;  // empty: the profile's
  } cases[] = {{"MKV", ""}, {"MP4", "h264(Normal)"}, {"MP4", ""}, {"AVI", ""}, {"MP3", ""}, {"DVD", ""}};
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Profile) + " " + c.VideoCodec);
    const std::string out = OutputPath(W(c.Profile), "kept" + std::to_string(++n));
    Queue(c.Profile, W(src), W(out));
    if (*c.VideoCodec) JobTable::Job(0).VideoCodec = W(c.VideoCodec);
    const auto [end, reason] = Run();
    EXPECT_EQ(end, "Fail");
    const std::string upTo = " could be decoded only up to 00:00:0";
    const size_t at = reason.find(upTo);
    ASSERT_NE(at, std::string::npos) << reason;
    EXPECT_NE(reason.find(" What was converted up to there is kept in \"" + out + "\"."), std::string::npos) << reason;
    // The time said, in seconds.
    const double said = std::stod(reason.substr(at + upTo.size() - 1, 6));
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    // Picture and sound, each from its first packet (a program stream
    // starts late) to its last one's end.
    for (const TStreamReport& s : r.Streams) {
      if (s.Type != 0 && s.Type != 1) continue;
      EXPECT_GE(s.Duration, said - 0.05) << s.Type << " of " << reason;
      EXPECT_LT(s.Duration, said + 0.2) << s.Type << " of " << reason;
    }
  }
}

// Picture and sound lost over one stretch are both named, the picture
// first: also where the pictures past the loss wait in vain for a key
// picture (an encoder's default puts one in 10 s), or where the index
// keeps the lost packets and only their decoding fails.
TEST_F(DamagedSourceTest, PictureAndSoundLostTogetherAreBothNamed) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f", "lavfi", "-i", "sine", "-t", "10", "-c:v",
          "libx264", "-preset", "superfast", "-c:a", "aac", Path("one-key.mkv")});
  Ffmpeg({"-i", Path("one-key.mkv"), "-c", "copy", Path("one-key.mp4")});
  Ffmpeg({"-i", Path("one-key.mkv"), "-c:v", "mpeg2video", "-b:v", "1M", "-c:a", "mp2", "-f", "mpeg",
          Path("one-key.mpg")});
  struct TCase {
    const char* Whole;
    const char* Stretches;
  } cases[] = {
      // The pictures' packets leap from 4.18 s to 9.90 s: none after
      // decodes.
      {"one-key.mkv",
       "its video could not be decoded from 00:00:04.183 to 00:00:10.023 and its sound from 00:00:04.040 to "
       "00:00:09.822 of the 00:00:10.023 it declares."},
      {"one-key.mp4",
       "its video could not be decoded from 00:00:04.183 to 00:00:06.743 and its sound from 00:00:04.063 to "
       "00:00:05.804 of the 00:00:10.031 it declares."},
      {"one-key.mpg",
       "its video could not be decoded from 00:00:03.918 to 00:00:05.438 and its sound from 00:00:03.265 to "
       "00:00:04.911 of the 00:00:10.050 it holds."},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const std::string src = Path(std::string("zeros-") + c.Whole);
    DamageMiddle(Path(c.Whole), src, 256 * 1024, false);
    for (const char* profile : {"MKV", "MP4"}) {
      SCOPED_TRACE(std::string(c.Whole) + " to " + profile);
      const std::string out = OutputPath(W(profile), "both" + std::to_string(++n));
      Queue(profile, W(src), W(out));
      const auto [end, reason] = Run();
      EXPECT_EQ(end, "Fail");
      EXPECT_EQ(reason, "The source \"" + src + "\" is damaged or cut short: " + c.Stretches +
                            " What was converted is kept in \"" + out + "\".");
    }
  }
}

namespace {

// The frames of an ADTS stream, each with its header.
std::vector<std::string> AdtsFrames(const std::string& ABytes) {
  std::vector<std::string> frames;
  for (size_t at = 0; at + 7 <= ABytes.size();) {
    const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(ABytes[at + i])); };
    const size_t length = (byte(3) & 3) << 11 | byte(4) << 3 | byte(5) >> 5;
    if (length < 7 || at + length > ABytes.size()) break;
    frames.push_back(ABytes.substr(at, length));
    at += length;
  }
  return frames;
}

// An ADTS frame at 44100 Hz whose program config lays out 11 channels in
// an order no converter can map (a pair, a single, four pairs in front),
// each channel silent: what damage can decode as.
std::string ElevenChannelFrame() {
  std::vector<bool> bits;
  const auto put = [&](uint32_t AValue, int ACount) {
    for (int i = ACount - 1; i >= 0; --i) bits.push_back((AValue >> i) & 1);
  };
  const auto align = [&] {
    while (bits.size() % 8) bits.push_back(false);
  };
  const std::pair<bool, uint32_t> front[] = {{true, 0}, {false, 0}, {true, 1}, {true, 2}, {true, 3}, {true, 4}};
  // The program config: LC, 44100 Hz, six front elements, nothing else.
  put(5, 3), put(0, 4), put(1, 2), put(4, 4), put(6, 4);
  put(0, 4), put(0, 4), put(0, 2), put(0, 3), put(0, 4), put(0, 3);
  for (const auto& [pair, tag] : front) put(pair, 1), put(tag, 4);
  align();
  put(0, 8);
  // Each channel a long window with no bands.
  const auto silent = [&] { put(100, 8), put(0, 4), put(0, 6), put(0, 4); };
  for (const auto& [pair, tag] : front) {
    put(pair ? 1 : 0, 3), put(tag, 4);
    if (pair) put(0, 1), silent();
    silent();
  }
  put(7, 3);
  align();
  std::string raw(bits.size() / 8, '\0');
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) raw[i / 8] = static_cast<char>(raw[i / 8] | 0x80 >> i % 8);
  const uint32_t length = static_cast<uint32_t>(raw.size() + 7);
  std::string header(7, '\0');
  header[0] = '\xFF', header[1] = '\xF1';
  header[2] = static_cast<char>(1 << 6 | 4 << 2);
  header[3] = static_cast<char>(length >> 11 & 3);
  header[4] = static_cast<char>(length >> 3 & 0xFF);
  header[5] = static_cast<char>((length & 7) << 5 | 0x1F);
  header[6] = '\xFC';
  return header + raw;
}

// The file's bytes from its first ATail on replaced: zeros, or random bytes.
std::string WithTail(const std::string& ABytes, size_t ATail, bool ARandom) {
  std::string bytes = ABytes;
  uint32_t x = 2463534242u;
  for (size_t i = bytes.size() - ATail; i < bytes.size(); ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    bytes[i] = ARandom ? static_cast<char>(x) : '\0';
  }
  return bytes;
}

// The end of the first transport packet of APacket bytes (a time code
// before each of 192) from APercent of the bytes on that opens a picture's
// PES packet: the reader holds that packet at the file's end.
size_t AfterAPictureStarts(const std::string& ABytes, size_t APacket, size_t APercent) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(ABytes.data());
  for (size_t at = ABytes.size() * APercent / 100 / APacket * APacket; at + APacket <= ABytes.size(); at += APacket) {
    const uint8_t* p = bytes + at + APacket - 188;
    if (p[0] != 0x47 || !(p[1] & 0x40)) continue;
    const size_t payload = p[3] & 0x20 ? 5 + p[4] : 4;
    if (payload + 4 <= 188 && std::memcmp(p + payload, "\0\0\1\xe0", 4) == 0) return at + APacket;
  }
  return std::string::npos;
}

}  // namespace

// Damage that decodes as sound frames of a shape no converter takes is a
// loss like any other: the frames left out, the stretch named, what was
// converted kept. Frames of another rate are converted.
TEST_F(DamagedSourceTest, SoundFramesOfAnotherShapeAreLostAsDamageOrConverted) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "10", "-g", "25", "-c:v", "libx264", "-preset",
          "ultrafast", "-b:v", "1M", Path("pictures.mkv")});
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:sample_rate=44100", "-t", "10", "-c:a", "aac", "-ac", "2", Path("44.aac")});
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:sample_rate=48000", "-t", "2", "-c:a", "aac", "-ac", "2", Path("48.aac")});
  const std::vector<std::string> sound = AdtsFrames(qvTest::ReadFile(Path("44.aac")));
  const std::vector<std::string> other = AdtsFrames(qvTest::ReadFile(Path("48.aac")));
  ASSERT_GT(sound.size(), 400u);
  ASSERT_GT(other.size(), 50u);
  // 1.4 s of its sound from 5 s on replaced.
  const size_t from = sound.size() / 2, count = 60;
  std::string eleven, rate;
  for (size_t i = 0; i < sound.size(); ++i) {
    const bool replaced = i >= from && i < from + count;
    eleven += replaced ? ElevenChannelFrame() : sound[i];
    rate += replaced ? other[i - from] : sound[i];
  }
  qvTest::WriteFile(Path("eleven.aac"), eleven);
  qvTest::WriteFile(Path("rate.aac"), rate);
  for (const char* made : {"eleven.ts", "eleven.mp4", "rate.ts"}) {
    const std::string name = made;
    Ffmpeg({"-i", Path("pictures.mkv"), "-i", Path(name.substr(0, name.find('.')) + ".aac"), "-map", "0:v", "-map",
            "1:a", "-c", "copy", Path(made)});
  }
  struct TCase {
    const char* Source;
    // The stretch the cause names; empty for a source that converts.
    const char* Stretch;
  } cases[] = {
      // A transport stream's frames each say their own layout.
      {"eleven.ts", "its sound could not be decoded from 00:00:05.015 to 00:00:06.408 "},
      // An MP4's say it once: the decoder keeps the layout to the end.
      {"eleven.mp4", "its sound could be decoded only up to 00:00:05.015 "},
      {"rate.ts", ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const std::string src = Path(c.Source);
    const bool damaged = *c.Stretch != '\0';
    for (const char* profile : {"MKV", "MP3"}) {
      SCOPED_TRACE(std::string(c.Source) + " to " + profile);
      const std::string out = OutputPath(W(profile), "shape" + std::to_string(++n));
      Queue(profile, W(src), W(out));
      const auto [end, reason] = Run();
      EXPECT_EQ(end, damaged ? "Fail" : "Success") << reason;
      ASSERT_TRUE(fs::exists(out));
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      const TStreamReport* a = r.Find(1);
      ASSERT_TRUE(a);
      if (!damaged) {
        EXPECT_GT(a->Duration, 9.9);
        continue;
      }
      EXPECT_EQ(reason.rfind("The source \"" + src + "\" is damaged or cut short: " + c.Stretch, 0), 0u) << reason;
      EXPECT_NE(reason.find(" What was converted "), std::string::npos) << reason;
      EXPECT_NE(reason.find(" kept in \"" + out + "\"."), std::string::npos) << reason;
      EXPECT_GT(a->Duration, 4.9);
    }
  }
}

// A recorder's stop leaves at most part of one packet after its last whole
// one. A file that states no length and holds more after its last packet
// than that (an unfinished download's zeros, bytes no reader can parse) is
// damaged: the job fails, naming where it ends, and keeps what it
// converted. Its stops still convert.
TEST_F(DamagedSourceTest, MoreThanAStopLeavesAfterTheLastPacketIsDamage) {
  std::vector<std::string> ts = TenSeconds();
  ts.push_back(Path("whole.ts"));
  Ffmpeg(ts);
  // Its packets are 192 bytes, a time code before each.
  Ffmpeg({"-i", Path("whole.ts"), "-c", "copy", Path("whole.m2ts")});
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000",
          "-t", "10", "-c:v", "mpeg2video", "-b:v", "1M", "-c:a", "mp2", "-f", "mpeg", Path("whole.mpg")});
  const std::string tsBytes = qvTest::ReadFile(Path("whole.ts")), psBytes = qvTest::ReadFile(Path("whole.mpg")),
                    m2tsBytes = qvTest::ReadFile(Path("whole.m2ts"));
  ASSERT_GT(tsBytes.size(), 1024u * 1024);
  ASSERT_GT(psBytes.size(), 1024u * 1024);
  ASSERT_EQ(m2tsBytes.size() % 192, 0u);
  // What a stop leaves: none, or part of a packet, or bytes fewer than one
  // that begin none (the job's note says which).
  enum TEnd { Damaged, Stopped, StoppedInside, Trailer };
  struct TCase {
    std::string Name;
    std::string Bytes;
    const char* Extension;
    TEnd End;
  };
  std::vector<TCase> cases;
  for (const auto& [family, bytes, extension] :
       {std::tuple<const char*, const std::string&, const char*>{"TS", tsBytes, "ts"}, {"PS", psBytes, "mpg"}}) {
    for (const bool random : {false, true})
      for (const auto& [part, size] : {std::pair<const char*, size_t>{"1 MiB", 1024 * 1024},
                                       {"10 %", bytes.size() / 10},
                                       {"40 %", bytes.size() * 4 / 10}})
        cases.push_back({std::string(family) + " with its last " + part + (random ? " random" : " zeros"),
                         WithTail(bytes, size, random), extension, Damaged});
  }
  // The last whole packet the reader took opens a picture: it holds that
  // packet to the end, and nothing after it shows where it stood.
  for (const auto& [family, bytes, packet, extension] :
       {std::tuple<const char*, const std::string&, size_t, const char*>{"TS", tsBytes, 188, "ts"},
        {"M2TS", m2tsBytes, 192, "m2ts"}})
    for (const size_t percent : {40, 70}) {
      const size_t cut = AfterAPictureStarts(bytes, packet, percent);
      ASSERT_NE(cut, std::string::npos) << family;
      const bool random = percent == 70;
      cases.push_back({std::string(family) + " after a picture's first packet at " + std::to_string(percent) +
                           " %, and " + (random ? "random bytes" : "zeros"),
                       WithTail(bytes, bytes.size() - cut, random), extension, Damaged});
    }
  cases.push_back({"M2TS and 1 KiB of zeros", m2tsBytes + std::string(1024, '\0'), "m2ts", Damaged});
  // Up to a packet of the stream's own size is a stop; a byte more is not.
  cases.push_back({"TS and 187 zeros", tsBytes + std::string(187, '\0'), "ts", Trailer});
  std::string text;
  while (text.size() < 300) text += "Recorded by a receiver; title, channel and time. ";
  cases.push_back({"PS and a text of 300 bytes", psBytes + text.substr(0, 300), "mpg", Trailer});
  // After the stream's end code: the same tails, and a second program.
  const std::string endCode("\0\0\1\xb9", 4);
  for (const bool random : {false, true})
    cases.push_back({std::string("PS, its end code and 1 MiB of ") + (random ? "random bytes" : "zeros"),
                     WithTail(psBytes + endCode + std::string(1024 * 1024, '\0'), 1024 * 1024, random), "vob",
                     Damaged});
  cases.push_back({"two PS joined after an end code", psBytes + endCode + psBytes + endCode, "vob", Stopped});
  // Two recordings joined, the second's clock from 0 again: its end is
  // named in the file as a whole.
  cases.push_back({"two TS joined, the second's last half zeros",
                   tsBytes + WithTail(tsBytes, tsBytes.size() / 2, false), "ts", Damaged});
  cases.push_back({"TS and 189 zeros", tsBytes + std::string(189, '\0'), "ts", Damaged});
  cases.push_back({"M2TS and 193 zeros", m2tsBytes + std::string(193, '\0'), "m2ts", Damaged});
  const size_t tsCut = tsBytes.size() * 6 / 10 / 188 * 188, psCut = psBytes.size() * 6 / 10 / 2048 * 2048,
               m2tsCut = m2tsBytes.size() * 6 / 10 / 192 * 192;
  cases.push_back({"TS stopped on a packet's boundary", tsBytes.substr(0, tsCut), "ts", Stopped});
  cases.push_back({"TS stopped inside a packet", tsBytes.substr(0, tsCut + 100), "ts", StoppedInside});
  cases.push_back({"M2TS stopped on a packet's boundary", m2tsBytes.substr(0, m2tsCut), "m2ts", Stopped});
  cases.push_back({"M2TS stopped inside a packet", m2tsBytes.substr(0, m2tsCut + 100), "m2ts", StoppedInside});
  cases.push_back({"M2TS stopped after a picture's first packet",
                   m2tsBytes.substr(0, AfterAPictureStarts(m2tsBytes, 192, 50)), "m2ts", Stopped});
  cases.push_back({"PS stopped between two packs", psBytes.substr(0, psCut), "mpg", Stopped});
  cases.push_back({"PS stopped inside a pack", psBytes.substr(0, psCut + 1500), "mpg", StoppedInside});
  int n = 0;
  for (const TCase& c : cases) {
    const std::string src = Path("tail" + std::to_string(++n) + "." + c.Extension);
    qvTest::WriteFile(src, c.Bytes);
    for (const char* profile : {"MKV", "MP3"}) {
      // The rule is the reader's: one profile of two for most cases.
      if (n % 3 != 1 && std::string(profile) == "MKV") continue;
      SCOPED_TRACE(c.Name + " to " + profile);
      const std::string out = OutputPath(W(profile), "tail" + std::to_string(n));
      Queue(profile, W(src), W(out));
      const auto [end, reason] = Run();
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      double kept = 0;
      for (const TStreamReport& s : r.Streams) kept = std::max(kept, s.Duration);
      EXPECT_GT(kept, 0.5);
      // Two programs joined are read whole.
      if (c.Name.starts_with("two PS")) {
        EXPECT_GT(kept, 19.5);
      }
      if (c.End != Damaged) {
        EXPECT_EQ(end, "Success") << reason;
        if (c.End == Stopped) {
          EXPECT_EQ(reason, "");
        } else {
          EXPECT_EQ(reason.rfind("The source \"" + src + "\" ends at 00:00:", 0), 0u) << reason;
          EXPECT_TRUE(reason.ends_with(c.End == Trailer ? " bytes after it that are none of its packets."
                                                        : ": its last packet was incomplete."))
              << reason;
        }
        continue;
      }
      EXPECT_EQ(end, "Fail") << reason;
      EXPECT_EQ(reason.rfind("The source \"" + src + "\" is damaged or cut short: it ends at 00:00:", 0), 0u) << reason;
      EXPECT_NE(reason.find(" bytes of the file after it unread."), std::string::npos) << reason;
      // Where it ends is where what was kept ends.
      const size_t at = reason.find(" it ends at ");
      if (at == std::string::npos) continue;
      const std::string time = reason.substr(at + 12, 12);
      const double named =
          std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stod(time.substr(6));
      EXPECT_NEAR(named, kept, 1.0) << reason;
      EXPECT_NE(reason.find(" What was converted up to there is kept in \"" + out + "\"."), std::string::npos)
          << reason;
    }
  }
}

// A source read otherwise than its name says: the reader of its kind takes
// it where it can (a transport stream that lost its first bytes), and a
// job says so where a raw reader barely took it for another kind (an AVI
// that lost its header, its sound gone with it). A source of another kind
// than its name, whole, converts.
TEST_F(DamagedSourceTest, ASourceReadOtherwiseThanItsNameSaysIsTakenAsNamedOrSaysSo) {
  std::vector<std::string> whole = TenSeconds();
  whole.push_back(Path("whole.mkv"));
  Ffmpeg(whole);
  Ffmpeg({"-i", Path("whole.mkv"), "-c", "copy", Path("whole.ts")});
  Ffmpeg({"-i", Path("whole.mkv"), "-c:v", "mpeg4", "-b:v", "1M", "-c:a", "libmp3lame", Path("whole.avi")});
  const std::string mkv = qvTest::ReadFile(Path("whole.mkv")), ts = qvTest::ReadFile(Path("whole.ts")),
                    avi = qvTest::ReadFile(Path("whole.avi"));
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Profile;
    // The cause after the source's name; empty for a source that converts.
    const char* Cause;
  } cases[] = {
      {"headless.avi", avi.substr(1024), "MKV",
       "is damaged or cut short: it could not be read as the \".avi\" file its name says, only as raw MPEG-4 video. "
       "What was converted is kept in "},
      {"zeroed.avi", std::string(1024, '\0') + avi.substr(1024), "MKV",
       "is damaged or cut short: it could not be read as the \".avi\" file its name says, only as raw MPEG-4 video. "
       "What was converted is kept in "},
      {"headless.ts", ts.substr(1024), "MKV", ""},
      {"headless.ts", ts.substr(1024), "MP3", ""},
      {"matroska.avi", mkv, "MKV", ""},
      {"transport.mkv", ts, "MKV", ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " to " + c.Profile);
    const std::string src = Path(c.Name);
    qvTest::WriteFile(src, c.Bytes);
    const std::string out = OutputPath(W(c.Profile), "named" + std::to_string(++n));
    Queue(c.Profile, W(src), W(out));
    const auto [end, reason] = Run();
    ASSERT_TRUE(fs::exists(out));
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    if (*c.Cause) {
      EXPECT_EQ(end, "Fail");
      EXPECT_EQ(reason, "The source \"" + src + "\" " + c.Cause + "\"" + out + "\".");
      ASSERT_TRUE(r.Find(0));
      EXPECT_GT(r.Find(0)->Duration, 9.5);
      continue;
    }
    EXPECT_EQ(end, "Success") << reason;
    // The sound is read whole.
    ASSERT_TRUE(r.Find(1));
    EXPECT_GT(r.Find(1)->Duration, 9.5);
  }
}

// A picture elementary stream counts its frames for its times, so bytes it
// lost show no jump in them: the zeros of a download in its middle are
// named by their count. The stream unharmed converts.
TEST_F(DamagedSourceTest, AnElementaryStreamNamesTheBytesItLost) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "12", "-c:v", "libx264", "-preset", "ultrafast",
          "-b:v", "1M", Path("whole.h264")});
  const std::string whole = qvTest::ReadFile(Path("whole.h264"));
  DamageMiddle(Path("whole.h264"), Path("zeros.h264"), whole.size() * 6 / 10, false);
  for (const char* source : {"whole.h264", "zeros.h264"}) {
    SCOPED_TRACE(source);
    const std::string src = Path(source), out = OutputPath(u"MKV", std::string("es-") + source);
    Queue("MKV", W(src), W(out));
    const auto [end, reason] = Run();
    if (std::string(source) == "whole.h264") {
      EXPECT_EQ(end, "Success") << reason;
      EXPECT_EQ(reason, "");
      continue;
    }
    EXPECT_EQ(end, "Fail") << reason;
    const std::string head = "The source \"" + src + "\" is damaged or cut short: its video lost ";
    EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
    const size_t at = reason.find(" bytes at 00:00:0");
    ASSERT_NE(at, std::string::npos) << reason;
    // Most of what was zeroed, a stretch of whole frames before the
    // zeros left out.
    EXPECT_GT(std::stoll(reason.substr(head.size(), at - head.size())), static_cast<long long>(whole.size() / 2));
    EXPECT_NE(reason.find(" it holds. What was converted is kept in \"" + out + "\"."), std::string::npos) << reason;
  }
}

// A file that states its length is whole where every stream it carries
// holds all it has: a Matroska file that lost only its index (the Cues
// after its last cluster; the reader warns that it ended early) is, one
// cut into its last cluster is not, though it lost a sound frame only.
// An MP4 cut anywhere in its data lost packets its index holds. Streams
// that end apart in a whole file are no cut.
TEST_F(DamagedSourceTest, AFileIsWholeWhereEveryStreamHoldsAllItDeclares) {
  std::vector<std::string> args = TenSeconds();
  args.push_back(Path("whole.mkv"));
  Ffmpeg(args);
  args.back() = Path("whole.mp4");
  args.insert(args.end() - 1, {"-movflags", "+faststart"});
  Ffmpeg(args);
  // Its sound ends a second before its pictures.
  for (const char* name : {"apart.mkv", "apart.mp4"})
    Ffmpeg({"-i", Path("whole.mkv"), "-t", "9", "-i", Path("whole.mkv"), "-map", "0:v", "-map", "1:a", "-c", "copy",
            Path(name)});
  const std::string mkv = qvTest::ReadFile(Path("whole.mkv")), mp4 = qvTest::ReadFile(Path("whole.mp4"));
  // The index (Cues) follows the last cluster.
  const size_t cues = mkv.rfind("\x1c\x53\xbb\x6b");
  ASSERT_NE(cues, std::string::npos);
  ASSERT_GT(cues, mkv.rfind("\x1f\x43\xb6\x75"));
  struct TCase {
    const char* Name;
    std::string Bytes;  // empty: the file of that name as made
    bool Whole;
  } cases[] = {
      {"whole.mkv", "", true},
      {"apart.mkv", "", true},
      {"apart.mp4", "", true},
      {"whole.mp4", "", true},
      {"no-index.mkv", mkv.substr(0, cues), true},
      {"half-index.mkv", mkv.substr(0, cues + 40), true},
      // Into the last sound frame, its last bytes gone.
      {"less-2.mkv", mkv.substr(0, cues - 2), false},
      {"less-40.mkv", mkv.substr(0, cues - 40), false},
      {"less-1000.mkv", mkv.substr(0, cues - 1000), false},
      {"less-3000.mkv", mkv.substr(0, cues - 3000), false},
      {"less-10000.mkv", mkv.substr(0, cues - 10000), false},
      {"less-100.mp4", mp4.substr(0, mp4.size() - 100), false},
      {"less-3000.mp4", mp4.substr(0, mp4.size() - 3000), false},
      {"less-100000.mp4", mp4.substr(0, mp4.size() - 100000), false},
      {"half.mp4", mp4.substr(0, mp4.size() / 2), false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string src = Path(c.Name), out = OutputPath(u"MKV", "declared" + std::to_string(++n));
    if (!c.Bytes.empty()) qvTest::WriteFile(src, c.Bytes);
    Queue("MKV", W(src), W(out));
    const auto [end, reason] = Run();
    if (c.Whole) {
      EXPECT_EQ(end, "Success") << reason;
      EXPECT_EQ(reason, "");
      continue;
    }
    EXPECT_EQ(end, "Fail") << reason;
    EXPECT_EQ(reason.rfind("The source \"" + src + "\" is damaged or cut short: it ends at 00:00:", 0), 0u) << reason;
    EXPECT_NE(reason.find(" of the 00:00:10.0"), std::string::npos) << reason;
    EXPECT_NE(reason.find(" What was converted up to there is kept in \"" + out + "\"."), std::string::npos) << reason;
  }
}
