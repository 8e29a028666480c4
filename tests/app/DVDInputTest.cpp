// Inputs named "opendvd:...": the grammar, the reading of a title's chapters
// by the converter, the decoder component and the job road, and discs that
// cannot be read.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "DVDFixture.h"
#include "MediaTestSupport.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/Format.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/DVDInput.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFEncoder.h"
#include "media/FFmpeg.h"
#include "platform/WinShell.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace fs = std::filesystem;

namespace {

using qvTest::Name;

// Power of a frequency in the first channel of interleaved samples.
double Goertzel(const TDecoded& d, double hz) {
  // w is the phase advance per sample in radians and k the single coefficient the recurrence
  // needs. For 1000 Hz at 48000 samples a second, w is about 0.131 and k about 1.983.
  const double w = 2 * M_PI * hz / d.SampleRate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  // Samples are interleaved, so a step of one frame stays in the first channel. The bound drops a
  // partial frame at the end: 5 samples of 2 channels are read at 0 and 2, since 4 + 2 exceeds 5.
  for (size_t i = 0; i + size_t(d.Channels) <= d.Samples.size(); i += size_t(d.Channels)) {
    const double s0 = d.Samples[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The squared magnitude is not divided by the sample count, so it grows with the length of the
  // sound. Compare values taken from the same buffer, as a ratio.
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Drives, from the base, holds the files behind the drive table, while Temp takes the converted
// files and altered disc copies, so a test can change its discs without touching its results.
class DVDInputTest : public qvTest::TDVDDrivesTest {
 protected:
  // Converts a name into a small MKV; the converter's message on failure.
  std::string Convert(const String& name, const std::string& out, bool* deinterlace = nullptr) {
    TCustomFFmpeg c(4);
    // An empty result means success, so tests compare it with "". Each stage that can fail returns
    // its own message, which lets a test tell a refused name from a refused output.
    if (!c.OpenInputFile(name)) return S(c.LastErrMsg());
    // Read once the input is open, because the value comes from the name. A failed open leaves the
    // caller's variable as it was.
    if (deinterlace) *deinterlace = c.Fdo_deinterlace;
    c.SetExtOption(u"vcodec", u"mpeg4");
    c.SetExtOption(u"acodec", u"mp2");
    c.SetExtOption(u"s", u"176x144");
    if (c.OpenOutputFile(UTF8ToString(out)) != 1) return S(c.LastErrMsg());
    c.StartConvert(false);
    return c.Finished() ? std::string() : S(c.FatalMessage());
  }
  std::string Out(const char* name) const { return (Temp.Path() / name).string(); }

  qvTest::TTempDir Temp{"qv-dvd-out"};
};

}  // namespace

// Each reason is matched as a part of the message, so the wording around it may change. The first
// entry must stay an accepted name, because its fields are checked after the loop.
TEST(DVDNameTest, TheGrammarIsExactAndEachRefusalSaysWhy) {
  struct {
    const char16_t* Name;
    const char* Reason;  // empty: accepted
  } cases[] = {
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=24,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0", ""},
      {u"opendvd:e:/|Title=3,FromChapter=2,ToChapter=2,AudioID=0,SubtitleID=32,AudioChannels=2,Deinterlace=-1", ""},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=24,AudioID=128,SubtitleID=0,AudioChannels=2",
       "The pair Deinterlace is missing"},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=24,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0,X=1",
       "Unexpected text after Deinterlace"},
      {u"opendvd:D:\\|Title=1,ToChapter=24,FromChapter=1,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "Expected the pair FromChapter, found \"ToChapter=24\""},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=2x,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "The value of ToChapter, \"2x\", is not a decimal number"},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "The value of ToChapter, \"\", is not a decimal number"},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=2,AudioID=-128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "AudioID=-128 is out of range"},
      {u"opendvd:D:\\|Title=1,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=1",
       "Deinterlace=1 is out of range"},
      {u"opendvd:D:\\|Title=1,FromChapter=3,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "FromChapter=3 is above ToChapter=2"},
      {u"opendvd:D:\\|Title=0,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "Title=0 is out of range"},
      {u"opendvd:D:\\|Title=99999999999,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,"
       u"Deinterlace=0",
       "is not a decimal number"},
      {u"opendvd:D:\\Title=1,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "No \"|\" follows the drive root"},
      {u"opendvd:\\|Title=1,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0",
       "The drive root \"\\\" is not a drive letter"},
      {u"opendvd:/media/disc|Title=1,FromChapter=1,ToChapter=2,AudioID=128,SubtitleID=0,AudioChannels=2,"
       u"Deinterlace=0",
       "The drive root \"/media/disc\" is not a drive letter"},
      {u"dvd:D:\\|Title=1", "does not start with \"opendvd:\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Name));
    DVDInput::TDVDName name;
    String error;
    const bool ok = DVDInput::Parse(c.Name, name, error);
    if (!*c.Reason) {
      EXPECT_TRUE(ok) << S(error);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(S(error).find(c.Reason), std::string::npos) << S(error);
  }
  // Fresh variables, so the fields checked below come from this one parse. The root keeps its
  // backslash.
  DVDInput::TDVDName name;
  String error;
  ASSERT_TRUE(DVDInput::Parse(cases[0].Name, name, error));
  EXPECT_EQ(name.Root, u"D:\\");
  EXPECT_EQ(name.Title, 1);
  EXPECT_EQ(name.ToChapter, 24);
  EXPECT_EQ(name.AudioID, 128);
  EXPECT_EQ(name.AudioChannels, 2);
}

// Names that fit the grammar but not the disc fail before anything is read.
TEST_F(DVDInputTest, TitlesAndChaptersOffTheDiscAreRefused) {
  // The first two names fail on the disc's contents, one past its 3 titles and one past the 3
  // chapters of title 1. The last two fail earlier: D: is an empty drive and G: is not in the
  // table, yet both give the same message.
  struct {
    String Name;
    const char* Reason;
  } cases[] = {
      {Name(u"E:\\", 4, 1, 1, 0, 0), "Title=4 is beyond the disc's 3 titles"},
      {Name(u"E:\\", 1, 1, 4, 0x80, 0), "ToChapter=4 is beyond the title's 3 chapters"},
      {Name(u"D:\\", 1, 1, 1, 0, 0), "No disc is in the drive D:\\"},
      {Name(u"G:\\", 1, 1, 1, 0, 0), "No disc is in the drive G:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Name));
    const std::string error = Convert(c.Name, Out("never.mkv"));
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    // The cases share one output name, which works because a refused name must not create the
    // file.
    EXPECT_FALSE(fs::exists(Out("never.mkv")));
  }
}

TEST_F(DVDInputTest, ChaptersConvertWithTheChosenAudioFromImageAndFolderAlike) {
  const auto lsdvd = qvTest::Lsdvd(Disc.Iso);
  ASSERT_EQ(lsdvd.size(), 3u);
  // Chapters holds lengths, not start times, so the sum is the expected playing time: 2 s + 2 s =
  // 4 s for title 1.
  const double twoChapters = lsdvd[0].Chapters[0] + lsdvd[0].Chapters[1];
  TFileReport reports[2];
  const char16_t* roots[2] = {u"E:\\", u"F:\\"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(S(roots[k]));
    const std::string out = Out(k ? "folder.mkv" : "image.mkv");
    // Starts as the opposite of the expected value, so the check below also proves that Convert
    // set it.
    bool deinterlace = true;
    ASSERT_EQ(Convert(Name(roots[k], 1, 1, 2, 0x81, 0), out, &deinterlace), "");
    EXPECT_FALSE(deinterlace);
    reports[k] = ReadBack(out);
    ASSERT_TRUE(reports[k].Opened) << reports[k].Error;
    ASSERT_EQ(reports[k].Streams.size(), 2u) << "the video and the one chosen audio stream";
    const TStreamReport* v = reports[k].Find(0);
    ASSERT_TRUE(v);
    // The tolerance of 0.1 s is two and a half PAL pictures of 40 ms.
    EXPECT_NEAR(v->Duration, twoChapters, 0.1);
    // the second audio stream (0x81) carries the 1000 Hz tone
    const TDecoded audio = DecodeAll(out, 1);
    ASSERT_GT(audio.Samples.size(), 48000u);
    EXPECT_EQ(audio.Channels, 2);
    // The first audio stream carries 440 Hz, so picking the wrong one would turn this ratio round.
    // A factor of 50 in power is about 7 in amplitude.
    EXPECT_GT(Goertzel(audio, 1000), 50 * Goertzel(audio, 440));
  }
  for (size_t s = 0; s < 2; ++s) {
    // Image and folder hold the same disc, so they are held to each other more tightly, 0.01 s,
    // than to lsdvd's times.
    EXPECT_EQ(reports[0].Streams[s].Codec, reports[1].Streams[s].Codec);
    EXPECT_NEAR(reports[0].Streams[s].Duration, reports[1].Streams[s].Duration, 0.01);
  }
}

TEST_F(DVDInputTest, AudioIsDecodedToTheNamesChannelCount) {
  const std::string out = Out("mono.mkv");
  // Written out in full because Name() gives two audio channels. AudioID=128 is the 0x80 used
  // elsewhere.
  ASSERT_EQ(Convert(u"opendvd:F:\\|Title=3,FromChapter=1,ToChapter=1,AudioID=128,SubtitleID=0,AudioChannels=1,"
                    u"Deinterlace=0",
                    out),
            "");
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_TRUE(r.Find(1));
  EXPECT_EQ(r.Find(1)->Channels, 1);
}

TEST_F(DVDInputTest, NoAudioIdGivesNoAudioAndDeinterlacingEntersTheChain) {
  const std::string out = Out("silent.mkv");
  bool deinterlace = false;
  // Title 1 has two audio streams, so a single output stream shows that AudioID=0 left both out.
  // The last argument, -1, turns deinterlacing on.
  ASSERT_EQ(Convert(Name(u"F:\\", 1, 3, 3, 0, 0, -1), out, &deinterlace), "");
  EXPECT_TRUE(deinterlace);
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_EQ(r.Streams.size(), 1u);
  EXPECT_EQ(r.Streams[0].Type, 0);
}

TEST_F(DVDInputTest, TheDecoderListsOnlyTheChosenStreams) {
  TFFDecoder decoder(nullptr);
  ASSERT_TRUE(decoder.LoadFile(Name(u"E:\\", 1, 1, 3, 0x80, 0x20))) << S(decoder.LastErrMsg());
  EXPECT_EQ(decoder.VideoStreamCount(), 1);
  EXPECT_EQ(decoder.AudioStreamCount(), 1);
  EXPECT_EQ(decoder.SubtitleStreamCount(), 1);
  // The duration is in microseconds: 6 s reads as 6000000.
  EXPECT_NEAR(decoder.FileHandle()->duration / 1e6, qvTest::Lsdvd(Disc.Iso)[0].Seconds, 0.05);

  // Loads over the open input without closing it first. The subtitle count falling from 1 to 0
  // shows that nothing of the first name's choice is left.
  ASSERT_TRUE(decoder.LoadFile(Name(u"E:\\", 1, 1, 3, 0x81, 0))) << S(decoder.LastErrMsg());
  EXPECT_EQ(decoder.AudioStreamCount(), 1);
  EXPECT_EQ(decoder.SubtitleStreamCount(), 0);
  decoder.CloseFile();
}

TEST_F(DVDInputTest, ScrambledTitlesAreRefusedAndCutVobsEndEarly) {
  const fs::path copy = Temp.Path() / "copy";
  // The fixture's disc is shared by other tests, so the damage is done to a copy.
  fs::copy(Disc.Folder, copy, fs::copy_options::recursive);
  const fs::path vob = copy / "VIDEO_TS" / "VTS_01_1.VOB";
  std::string bytes = qvTest::ReadFile(vob);
  // the scrambling bits of the first media packet of every pack
  for (size_t pack = 0; pack + 2048 <= bytes.size(); pack += 2048) {
    // An MPEG-2 pack header is 14 bytes plus stuffing, whose length is in the low three bits of
    // byte 13. With 0xF8 there, the first packet starts at pack + 14.
    size_t at = pack + 14 + (bytes[pack + 13] & 7);
    // The limit of 7 keeps the flag byte at + 6 inside the pack. The start code needs its explicit
    // length of 3, since a plain C string would end at its first NUL.
    while (at + 7 <= pack + 2048 && bytes.compare(at, 3, std::string("\0\0\1", 3)) == 0) {
      const int id = static_cast<unsigned char>(bytes[at + 3]);
      // 0xBD is private stream 1, which carries AC3 and subpictures; 0xC0 to 0xDF are MPEG audio
      // and 0xE0 to 0xEF video. Other packets, such as system headers, have no scrambling bits
      // here and are stepped over.
      if (id == 0xBD || (id >= 0xC0 && id <= 0xEF)) {
        // Bits 4 and 5 of this byte are the scrambling control; 0x10 sets them to a value other
        // than 0, which marks the payload as scrambled. The payload itself is unchanged.
        bytes[at + 6] = char(bytes[at + 6] | 0x10);
        break;
      }
      // Start code, id and length take 6 bytes, and the big-endian length counts what follows: a
      // length of 0x0012 moves on by 6 + 18 = 24 bytes.
      at += 6 + ((static_cast<unsigned char>(bytes[at + 4]) << 8) | static_cast<unsigned char>(bytes[at + 5]));
    }
  }
  qvTest::WriteFile(vob, bytes);
  std::filesystem::create_directories(Drives.Path() / "scrambled");
  // The lines have the form of /proc/mounts: device, mount point, file system, options. The copy
  // is the one disc listed.
  qvTest::WriteFile(Drives.Path() / "mounts",
                    "/dev/sda1 / ext4 rw 0 0\n/dev/qv-no-such-loop " + copy.string() + " udf ro 0 0\n");
  // the copy is D: now
  qvShell::ResetForTests();
  qvShell::SetDriveSources(UTF8ToString((Drives.Path() / "mounts").string()),
                           UTF8ToString((Drives.Path() / "none").string()));
  const std::string error = Convert(Name(u"D:\\", 1, 1, 3, 0x80, 0), Out("never.mkv"));
  EXPECT_NE(error.find("encrypted discs cannot be read"), std::string::npos) << error;

  // the title's VOB cut to a third: the input ends there
  qvTest::WriteFile(
      vob, qvTest::ReadFile(Disc.Folder / "VIDEO_TS" / "VTS_01_1.VOB").substr(0, bytes.size() / 3 / 2048 * 2048));
  // The cut data comes from the fixture's unmarked VOB, so scrambling no longer plays a part. Its
  // length is rounded down to whole sectors: 1000000 bytes would give 333333, then 162 * 2048 =
  // 331776. The IFO tables still describe the full 6 s.
  const std::string out = Out("cut.mkv");
  ASSERT_EQ(Convert(Name(u"D:\\", 1, 1, 3, 0x80, 0), out), "");
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_TRUE(r.Find(0));
  // A third of the data is roughly 2 s of the title's 6; the limit of 4 s leaves room for an
  // uneven bit rate.
  EXPECT_LT(r.Find(0)->Duration, 4.0);
}

// A title read with its sounds left out: the reader passes over their
// packets, which are no lost bytes, so a title whose picture and sound
// pause for 2 s, their clocks running, converts whole.
TEST_F(DVDInputTest, ATitleWithStreamsLeftOutIsNoDamagedTitle) {
  const fs::path made = Temp.Path() / "paused";
  fs::create_directories(made);
  ASSERT_EQ(qvTest::MakePausedDisc(made), "");
  qvTest::TDVDFixture disc;
  disc.Folder = made / "DISC";
  // This image is not made. The test reads the folder through F:, so the path just fills the
  // field.
  disc.Iso = made / "no.iso";
  qvShell::ResetForTests();
  qvTest::ShowDiscsAsDrives(disc, Drives.Path());
  const std::string out = Out("paused.mkv");
  ASSERT_EQ(Convert(Name(u"F:\\", 1, 1, 1, 0, 0), out), "");
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_EQ(r.Streams.size(), 1u);
  // The title lasts 6 s with a pause from 2 to 4 s. Stopping at the pause would give about 2 s and
  // closing it up about 4 s, both below this limit.
  EXPECT_GT(r.Streams[0].Duration, 5.5);
}

// A "Rip DVD" row of the job table runs through the job starter into an MP4.
TEST_F(DVDInputTest, ARipJobEndsAsAnMp4) {
  // The job table is shared by the whole process, so it is emptied before the test and again after
  // it.
  JobTable::ClearJobTables();
  Integer profile = -1;
  String profileName;
  // Takes the first format in the list whose profile writes MP4. Items without a profile give a
  // negative index and are passed over.
  for (Integer i = 0; i < FormatComboCount && profile < 0; ++i) {
    const Integer p = ProfileTable::FindProfile(ProfileTable::FormatComboItems(i));
    if (p >= 0 && ProfileTable::MagicTable(p).OutFormat == u"MP4") {
      profile = p;
      profileName = ProfileTable::FormatComboItems(i);
    }
  }
  ASSERT_GE(profile, 0) << "no MP4 profile";
  TGridRows grid;
  ASSERT_TRUE(ProfileGrid::ParseProfileToGrid(grid, profileName));
  JobTable::SaveGridToJob(grid, 0, profile);
  // Both this and the record below are references into row 0, so the assignments reach the row
  // that StartConvert(0) runs.
  ListviewItemsInfo& job = JobTable::Job(0);
  job.DVDRipperSource = Name(u"E:\\", 1, 1, 2, 0x80, 0);
  job.OutputFile = UTF8ToString(Out("rip.mp4"));
  TJobRecord& record = JobTable::Record(0);
  record.Output = ProfileTable::MagicTable(profile).OutFormat;
  record.Kind = TJobKind::RipDVD;

  TFFEncoder encoder;
  std::mutex mutex;
  std::vector<TTerminateInfo> notices;
  encoder.OnTerminate = [&](TObject*, const TTerminateInfo& info) {
    std::lock_guard<std::mutex> g(mutex);
    notices.push_back(info);
  };
  TJobStarter starter(&encoder);
  ASSERT_TRUE(starter.StartConvert(0)) << S(starter.Message());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    {
      // The lock ends with this block, before CheckSynchronize runs. That call may run the handler
      // on this thread, and the handler takes the same mutex, which is not recursive.
      std::lock_guard<std::mutex> g(mutex);
      // A TaskIndex of -1 closes the run; notices from 0 up belong to single tasks and are checked
      // after the loop.
      if (!notices.empty() && notices.back().TaskIndex == -1) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    CheckSynchronize(10);
  }
  for (const TTerminateInfo& n : notices) {
    if (n.TaskIndex >= 0) {
      EXPECT_TRUE(n.Finished) << S(n.ExceptionMsg);
    }
  }
  JobTable::ClearJobTables();

  const std::string probe = Out("probe.txt");
  // ffprobe judges the file independently of the program's own reader. nw=1 drops the section
  // lines, leaving plain key=value lines to search.
  ASSERT_EQ(qvTest::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=format_name,duration", "-of",
                                "default=nw=1", Out("rip.mp4")},
                               "", probe),
            0);
  const std::string text = qvTest::ReadFile(probe);
  EXPECT_NE(text.find("format_name=mov,mp4"), std::string::npos) << text;
  // it plays for the two chapters' time
  const size_t at = text.find("duration=");
  ASSERT_NE(at, std::string::npos) << text;
  const auto lsdvd = qvTest::Lsdvd(Disc.Iso);
  ASSERT_EQ(lsdvd.size(), 3u);
  // The 9 skips "duration=", and strtod stops at the end of the number, so the text after it does
  // no harm.
  EXPECT_NEAR(std::strtod(text.c_str() + at + 9, nullptr), lsdvd[0].Chapters[0] + lsdvd[0].Chapters[1], 0.15);
}
