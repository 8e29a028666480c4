#pragma once
// Shared helpers of the media tests: the libraries loaded once, and a
// recorder of the logger's lines.

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "media/FFLog.h"

// Loads every library (once per process) and fails the test when it cannot.
void LoadMediaLibraries();

struct TLogLine {
  TLogLevel Level;
  Cardinal ThreadID;
  String Text;
};

// Records the logger's lines for the lifetime of the object and restores
// the logger's level and handler afterwards.
class TLogRecorder {
 public:
  TLogRecorder();
  ~TLogRecorder();
  std::vector<TLogLine> Lines();
  std::vector<String> Texts();
  // The last line recorded; an empty one (level llQuiet) when there is none,
  // so that a line that never came fails the test rather than the process.
  TLogLine Last();
  void Clear();

 private:
  std::mutex FMutex;
  std::vector<TLogLine> FLines;
  TLogLevel FSavedLevel;
};

// ---- clips made at test time, and their reading back

#include <string>

struct TClipSpec {
  std::string VideoCodec = "mpeg4";  // empty: no video
  Integer Width = 160;
  Integer Height = 120;
  Integer RateNum = 25;
  Integer RateDen = 1;
  Integer Gop = 12;
  // Pictures sent out of order between the references (an encoder's B-frames).
  Integer BFrames = 0;
  Integer VideoBitRate = 400000;
  // Pictures of noise, which take all of the bit rate, in place of the
  // pattern, which takes little.
  bool Noise = false;
  std::string AudioCodec = "mp2";  // empty: no audio
  Integer SampleRate = 44100;
  Integer Channels = 2;
  double Seconds = 2;
  // Amplitude of the tone, 0..1.
  double Amplitude = 0.5;
  // A DVB subtitle stream with one picture a second.
  bool Subtitles = false;
  // At or past 0: the picture is black and the sound silent but for one
  // white picture and a 0.1 s beep of 1 kHz at this time, in seconds.
  double Mark = -1;
  // The sound starts this late (at or past Seconds: a stream without a
  // packet), and has a hole of HoleLength seconds from HoleAt; times in
  // seconds of the clip, rounded to the audio encoder's frames.
  double AudioStart = 0;
  double HoleAt = -1;
  double HoleLength = 0;
  // Seconds of pictures when less than Seconds; 0 leaves the video stream
  // without a packet.
  double VideoSeconds = -1;
  // Options of the muxer as "key=value:key=value" (movflags=+faststart,
  // output_ts_offset=36000).
  std::string MuxerOptions;

  // 64 x 48 at 10 pictures a second, a key picture each second: quick to
  // make and to play, and seeks land on whole seconds.
  static TClipSpec Tiny(double ASeconds) {
    TClipSpec spec;
    spec.Width = 64;
    spec.Height = 48;
    spec.RateNum = spec.Gop = 10;
    spec.Seconds = ASeconds;
    return spec;
  }
};

// Writes a clip of a moving test pattern and a 440 Hz tone; the container
// follows the file name. Fails the test on error.
void MakeClip(const std::string& APath, const TClipSpec& ASpec = TClipSpec());

struct TStreamReport {
  Integer Type = -1;  // 0 video, 1 audio, 3 subtitle
  std::string Codec;
  Integer Width = 0, Height = 0, SampleRate = 0, Channels = 0;
  Integer Packets = 0;
  Integer KeyPackets = 0;
  // From the first packet's start to the last packet's end, in seconds.
  double Duration = 0;
  double Start = 0;
  Integer SarNum = 0, SarDen = 0;
  // The stream's time base as the demuxer reads it back.
  Integer TimeBaseNum = 0, TimeBaseDen = 0;
};

struct TFileReport {
  bool Opened = false;
  std::string Error;
  std::string Format;
  std::vector<TStreamReport> Streams;
  const TStreamReport* Find(Integer AType) const;
};

// Opens the file with the libraries and reads every packet.
TFileReport ReadBack(const std::string& APath);

// Decodes the frames of the first stream of the kind. Video frames come back
// as yuv420p planes packed without padding; audio as interleaved floats.
// AMaxPictures > 0 stops after that many pictures, for a check that looks at
// the first ones only.
struct TDecoded {
  Integer Width = 0, Height = 0;
  std::vector<std::vector<unsigned char>> Pictures;
  std::vector<float> Samples;
  Integer Channels = 0, SampleRate = 0;
};
TDecoded DecodeAll(const std::string& APath, Integer AType, Integer AMaxPictures = 0);

// The time of the first white picture and of the first loud sample, in
// seconds of the file's clock as a player reads them (time stamps as the
// demuxer gives them, samples counted within a frame); -1 for none.
struct TMarkTimes {
  double Flash = -1;
  double Beep = -1;
};
TMarkTimes MarkTimes(const std::string& APath);

// The bytes of every packet of the first stream of the kind, in order.
std::vector<std::string> PacketPayloads(const std::string& APath, Integer AType);

// The presentation times of every packet of the first stream of the kind, in seconds.
std::vector<double> PacketTimes(const std::string& APath, Integer AType);

// Runs a program of the system (ffmpeg, ffprobe) with an argument vector:
// its exit status and what it wrote to its output and error streams.
struct TToolResult {
  int Status = -1;
  std::string Output;
};
// AEnvironment ("NAME=value") is added to the program's environment.
TToolResult RunTool(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnvironment = {});

// ffprobe's value of one entry of the file ("format=duration",
// "format_tags=creation_time", ...); empty when it has none.
std::string ProbeEntry(const std::string& APath, const std::string& AEntry);

// ---- a conversion as a host sets it up

class TCustomFFmpeg;

// Options by name and value, set in their order.
using TExtOptions = std::vector<std::pair<String, String>>;

// Opens AInput, sets the options and opens AOutput, as a host does before
// it starts a conversion; fails at the first step the converter refuses,
// with its reason.
::testing::AssertionResult OpenConversion(TCustomFFmpeg& AConverter, const std::string& AInput,
                                          const TExtOptions& AOptions, const std::string& AOutput);

// Runs the conversion on the calling thread; fails when it did not finish,
// with the converter's fatal message.
::testing::AssertionResult Converted(TCustomFFmpeg& AConverter);

// ---- the engine's writes of its own files

// While it lives, the engine's writes of its own files (a job's output, a
// first pass's log) go through a stand-in for write() that counts the calls
// on the watched file (any file whose name starts with APath), adds up the
// bytes of those that ask for less than a block of the output's buffer, and
// lets that file grow to ALimit bytes only (-1: no limit), as a disk with
// that much room left does: the part that fits goes in, then ENOSPC.
class TWriteWatch {
 public:
  static constexpr long long Block = 32768;
  TWriteWatch(const std::string& APath, long long ALimit);
  ~TWriteWatch();
  TWriteWatch(const TWriteWatch&) = delete;
  TWriteWatch& operator=(const TWriteWatch&) = delete;
  int Calls() const;
  long long SmallBytes() const;
};

// ---- the player's pace, held and let go by the test

class TCustomPlayer;

// A player plays at the pace of its sound device and of the system clock it
// reads, and SDL's disk device takes the sound as fast as it can write it:
// a clip a few seconds long plays to its end in a fraction of a second, on
// a busy machine between a test's wait and its next step. While this lives
// every player reads its clock from here, and the sessions the player given
// opens once its SDL library is loaded (at the latest at the first Hold())
// have their sound device's calls for more sound pass here.
// Hold() stops both: the sound stands before the call (until the session
// winds down, as a stop or a new file does), the pictures' clock stands
// with it, and the clip plays neither on nor to its end however busy the
// machine. Run() lets them go on from where they stood. One at a time.
class TPlayerPace {
 public:
  explicit TPlayerPace(TCustomPlayer& APlayer);
  // The clock is the real one again and the sound passes: the player may
  // outlive this.
  ~TPlayerPace();
  TPlayerPace(const TPlayerPace&) = delete;
  TPlayerPace& operator=(const TPlayerPace&) = delete;
  void Hold();
  void Run();
  // The clock runs on while the sound stands: the pictures go on (a seek
  // shows its place), and the clip still cannot end.
  void RunClock();
  // Holds once the sound taken reaches APosition (microseconds of the file),
  // on the device's thread: where a wait for a position and the step after
  // it would race the clip.
  void HoldFrom(Int64 APosition);
  // The sound stands: the device's call waits.
  bool Standing() const;
  // Moves the held clock on: the pictures of a clip without sound go on by
  // that much, and no further.
  void Advance(Int64 AMicroseconds);

 private:
  void Install();
  TCustomPlayer& FPlayer;
};
