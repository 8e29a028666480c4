#pragma once
// A small PAL DVD-Video disc made at test time, once per build:
//   title 1: 6 s, chapters at 0, 2 and 4 s, AC3 audio "en" (440 Hz) and
//            "de" (1000 Hz), a subpicture stream "fr";
//   title 2: 2 s, one chapter, no audio;
//   title 3: 1 s, one chapter, AC3 audio "en" (440 Hz).
// The engine encodes and muxes the program streams, spumux adds the
// subpictures, dvdauthor authors the folder and genisoimage (or xorriso)
// makes its image.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Types.h"
#include "tests/support/TestSupport.h"

namespace qvTest {

struct TDVDFixture {
  std::filesystem::path Folder;  // holds VIDEO_TS
  std::filesystem::path Iso;
  std::string Error;  // why it could not be made
};

const TDVDFixture& DVDFixture();

// Authors into dir/DISC a disc of one title: 6 s of picture and three AC3
// tones ("en" 440 Hz, "de" 1000 Hz, "fr" 2000 Hz) that pause from 2 to
// 4 s, their clocks running. Why it could not be made; empty when it was.
std::string MakePausedDisc(const std::filesystem::path& dir);

// Points the platform's drive table at files in dir that show D: as an
// empty optical drive, E: as the fixture's image mounted and F: as its
// folder mounted.
void ShowDiscsAsDrives(const TDVDFixture& disc, const std::filesystem::path& dir);

// Runs a program with an argument vector, stdin and stdout from and to files
// (empty: /dev/null); the exit code, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& argv, const std::string& input, const std::string& output);

// The "opendvd:" name of a title's chapters, two audio channels.
String Name(const char16_t* root, int title, int from, int to, int audio, int subtitle, int deinterlace = 0);

// Tests over the disc shown as drives D: (empty), E: (image) and F: (folder),
// with the media libraries loaded.
class TDVDDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const TDVDFixture& Disc = DVDFixture();
  TTempDir Drives{"qv-dvd-drives"};
};

// lsdvd's view of a disc, for cross-checks.
struct TLsdvdTitle {
  double Seconds = 0;
  std::vector<double> Chapters;
  std::vector<std::pair<int, std::string>> Audio;      // stream id, language code
  std::vector<std::pair<int, std::string>> Subtitles;  // stream id, language code
};
std::vector<TLsdvdTitle> Lsdvd(const std::filesystem::path& disc);

}  // namespace qvTest
