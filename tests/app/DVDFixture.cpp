/*
 * Makes a small DVD-Video disc for tests, as a folder and as an ISO image, and reads discs back
 * through lsdvd. FFmpeg encodes synthetic pictures and tones, spumux lays a subpicture over the
 * first stream, dvdauthor builds the folder, and genisoimage or xorriso packs it. The making steps
 * report failure as text, where an empty string means success, and a later step runs only while
 * that text is empty. DVDFixture keeps the finished disc on disk for other processes and in a
 * static within its own, while the paused disc is made anew on every call. For drive tests, the
 * folder and image are presented as mounted discs through made-up mount and block listings.
 */
#include "DVDFixture.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Format.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "platform/WinShell.h"
#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"

// POSIX leaves this declaration to the program; RunProgram hands it on so that children inherit
// the environment.
extern char** environ;

namespace qvTest {

namespace {

// One encoder with the muxer stream it feeds. The stream belongs to the format context, while Ctx
// must be freed separately. Samples counts sound generated, including what a pause drops, so it
// serves as the clock of an audio stream; the video entry leaves it and Tone at zero.
struct TOut {
  AVCodecContext* Ctx = nullptr;
  AVStream* St = nullptr;
  int Tone = 0;
  int64_t Samples = 0;
};

// FFmpeg signals failure with negative values, so zero and positive results both give an empty
// string.
std::string Check(int ret, const std::string& what) {
  if (ret >= 0) return std::string();
  char text[128] = {};
  FFAPI::av_strerror(ret, text, sizeof text);
  return what + ": " + text;
}

// Encodes one frame and writes whatever packets are ready, which may be none while the encoder
// holds pictures back. A null frame starts the final flush, after which the loop drains the
// remaining packets.
std::string Send(AVFormatContext* out, TOut& enc, AVFrame* frame) {
  std::string error = Check(FFAPI::avcodec_send_frame(enc.Ctx, frame), "encode");
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (error.empty() && FFAPI::avcodec_receive_packet(enc.Ctx, pkt) >= 0) {
    pkt->stream_index = enc.St->index;
    // Writing the header may change the stream's time base, so packet times must be converted from
    // the encoder's. With 1/25 and 1/90000, picture 1 goes from 1 to 3600.
    FFAPI::av_packet_rescale_ts(pkt, enc.Ctx->time_base, enc.St->time_base);
    // The muxer takes over the packet's reference and leaves it blank, so the same packet can be
    // received into again without an unref.
    error = Check(FFAPI::av_interleaved_write_frame(out, pkt), "write");
  }
  FFAPI::av_packet_free(&pkt);
  return error;
}

// A PAL MPEG-2 program stream of a moving pattern, with one AC3 stream per
// tone (Hz), as the DVD muxer lays it out; picture and sound pause from
// pauseFrom to pauseTo seconds, where pauseTo is past pauseFrom, their
// clocks running.
std::string MakeProgramStream(const std::string& path, double seconds, const std::vector<int>& tones,
                              double pauseFrom = 0, double pauseTo = 0) {
  // The range is half open, and the default of 0 to 0 pauses nothing. A pause from 2 to 4 seconds
  // drops pictures 50 to 99.
  auto paused = [&](double t) { return t >= pauseFrom && t < pauseTo; };
  AVFormatContext* out = nullptr;
  std::string error = Check(FFAPI::avformat_alloc_output_context2(&out, nullptr, "dvd", path.c_str()), "muxer");
  if (!error.empty()) return error;
  TOut video;
  std::vector<TOut> audio(tones.size());
  {
    const AVCodec* codec = FFAPI::avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    video.St = FFAPI::avformat_new_stream(out, nullptr);
    video.Ctx = FFAPI::avcodec_alloc_context3(codec);
    video.Ctx->width = 720;
    video.Ctx->height = 576;
    video.Ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    video.Ctx->time_base = AVRational{1, 25};
    video.Ctx->framerate = AVRational{25, 1};
    // Pixels of 16:15 make 720x576 a 4:3 picture: 720 * 16 / (576 * 15) = 4/3, matching the aspect
    // given to dvdauthor.
    video.Ctx->sample_aspect_ratio = AVRational{16, 15};
    video.Ctx->gop_size = 12;
    // A paused title has no B pictures, as a recorder may code it: the
    // first picture after the pause then comes straight after sound packs.
    video.Ctx->max_b_frames = pauseTo > pauseFrom ? 0 : 2;
    video.Ctx->bit_rate = 2000000;
    video.Ctx->rc_max_rate = 9000000;
    video.Ctx->rc_buffer_size = 1835008;
    error = Check(FFAPI::avcodec_open2(video.Ctx, codec, nullptr), "video encoder");
    FFAPI::avcodec_parameters_from_context(video.St->codecpar, video.Ctx);
    video.St->time_base = video.Ctx->time_base;
  }
  for (size_t i = 0; i < tones.size() && error.empty(); ++i) {
    const AVCodec* codec = FFAPI::avcodec_find_encoder(AV_CODEC_ID_AC3);
    audio[i].Tone = tones[i];
    audio[i].St = FFAPI::avformat_new_stream(out, nullptr);
    audio[i].Ctx = FFAPI::avcodec_alloc_context3(codec);
    audio[i].Ctx->sample_rate = 48000;
    FFAPI::av_channel_layout_default(&audio[i].Ctx->ch_layout, 2);
    audio[i].Ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio[i].Ctx->time_base = AVRational{1, 48000};
    audio[i].Ctx->bit_rate = 192000;
    error = Check(FFAPI::avcodec_open2(audio[i].Ctx, codec, nullptr), "audio encoder");
    FFAPI::avcodec_parameters_from_context(audio[i].St->codecpar, audio[i].Ctx);
    audio[i].St->time_base = audio[i].Ctx->time_base;
  }
  if (error.empty()) error = Check(FFAPI::avio_open2(&out->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), path);
  if (error.empty()) error = Check(FFAPI::avformat_write_header(out, nullptr), "header");

  AVFrame* picture = FFAPI::av_frame_alloc();
  picture->width = 720;
  picture->height = 576;
  picture->format = AV_PIX_FMT_YUV420P;
  FFAPI::av_frame_get_buffer(picture, 0);
  AVFrame* tone = FFAPI::av_frame_alloc();
  // An AC3 frame holds 1536 samples per channel, which is 32 ms at 48000 Hz.
  tone->nb_samples = 1536;
  tone->format = AV_SAMPLE_FMT_FLTP;
  tone->sample_rate = 48000;
  FFAPI::av_channel_layout_default(&tone->ch_layout, 2);
  FFAPI::av_frame_get_buffer(tone, 0);

  // Six seconds give 150 pictures and 288000 samples. Sound goes out in whole frames, so 188 are
  // made and the last runs 16 ms past the end.
  const int frames = int(std::lround(seconds * 25));
  const int64_t samples = std::llround(seconds * 48000);
  int v = 0;
  while (error.empty()) {
    // the stream furthest behind goes next
    double next = v < frames ? v / 25.0 : 1e300;
    // The comparison below is strict, so on a tie the picture goes first, then the earlier tone.
    // The start runs picture 0, each tone at 0 ms, each tone at 32 ms, then picture 1 at 40 ms.
    // Once the pictures are used up, the huge time lets any remaining sound win.
    TOut* due = nullptr;
    for (TOut& a : audio)
      if (a.Samples < samples && double(a.Samples) / 48000 < next) {
        next = double(a.Samples) / 48000;
        due = &a;
      }
    if (!due && v >= frames) break;
    if (!due) {
      // The encoder may still hold a reference to the buffer from an earlier send; this copies it
      // if shared, so that redrawing does not alter a queued picture.
      FFAPI::av_frame_make_writable(picture);
      for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) picture->data[0][y * picture->linesize[0] + x] = uint8_t(x + y + v * 4);
      // The two chroma planes are half size in both directions for YUV420P. They stay the same
      // from picture to picture; the movement is in the luma, which shifts by 4 each time and
      // wraps at 256.
      for (int p = 1; p < 3; ++p)
        for (int y = 0; y < 288; ++y)
          for (int x = 0; x < 360; ++x)
            picture->data[p][y * picture->linesize[p] + x] = uint8_t(96 + p * 32 + (x >> 4));
      // The count advances before the pause is tested, so skipped pictures still use up their
      // times and the first one after a pause carries its true time.
      picture->pts = v++;
      if (!paused(double(picture->pts) / 25)) error = Send(out, video, picture);
    } else {
      FFAPI::av_frame_make_writable(tone);
      // The format is planar, with one plane per channel. The phase comes from the absolute sample
      // position, so the sine runs on smoothly from frame to frame.
      for (int c = 0; c < 2; ++c) {
        float* d = reinterpret_cast<float*>(tone->data[c]);
        for (int i = 0; i < 1536; ++i)
          d[i] = float(0.5 * std::sin(2 * M_PI * due->Tone * double(due->Samples + i) / 48000));
      }
      tone->pts = due->Samples;
      due->Samples += 1536;
      if (!paused(double(tone->pts) / 48000)) error = Send(out, *due, tone);
    }
  }
  // The encoders must be flushed before the trailer, or pictures held back for B picture ordering
  // would be lost.
  if (error.empty()) error = Send(out, video, nullptr);
  for (TOut& a : audio)
    if (error.empty()) error = Send(out, a, nullptr);
  if (error.empty()) error = Check(FFAPI::av_write_trailer(out), "trailer");
  // Failures after the muxer is allocated also end up here. Contexts never reached are null, which
  // these calls accept. The output is closed before its format context is freed, as freeing does
  // not close it.
  FFAPI::av_frame_free(&picture);
  FFAPI::av_frame_free(&tone);
  FFAPI::avcodec_free_context(&video.Ctx);
  for (TOut& a : audio) FFAPI::avcodec_free_context(&a.Ctx);
  FFAPI::avio_closep(&out->pb);
  FFAPI::avformat_free_context(out);
  return error;
}

// A transparent RGBA picture with one white bar, for spumux.
std::string MakeSubpicturePng(const std::string& path) {
  const AVCodec* codec = FFAPI::avcodec_find_encoder(AV_CODEC_ID_PNG);
  if (!codec) return "no PNG encoder";
  AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(codec);
  ctx->width = 720;
  ctx->height = 576;
  ctx->pix_fmt = AV_PIX_FMT_RGBA;
  ctx->time_base = AVRational{1, 25};
  std::string error = Check(FFAPI::avcodec_open2(ctx, codec, nullptr), "PNG encoder");
  AVFrame* frame = FFAPI::av_frame_alloc();
  frame->width = 720;
  frame->height = 576;
  frame->format = AV_PIX_FMT_RGBA;
  FFAPI::av_frame_get_buffer(frame, 0);
  for (int y = 0; y < 576; ++y) {
    uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < 720; ++x) {
      // The bar is 480 by 40 pixels near the bottom of the picture; alpha is 255 inside it and 0
      // elsewhere.
      const bool bar = y >= 460 && y < 500 && x >= 120 && x < 600;
      row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = bar ? 255 : 0;
      row[4 * x + 3] = bar ? 255 : 0;
    }
  }
  frame->pts = 0;
  AVPacket* pkt = FFAPI::av_packet_alloc();
  if (error.empty()) error = Check(FFAPI::avcodec_send_frame(ctx, frame), "PNG");
  // The PNG encoder holds no picture back, so one frame gives its packet without a flush.
  if (error.empty()) error = Check(FFAPI::avcodec_receive_packet(ctx, pkt), "PNG");
  if (error.empty()) WriteFile(path, std::string(reinterpret_cast<char*>(pkt->data), size_t(pkt->size)));
  FFAPI::av_packet_free(&pkt);
  FFAPI::av_frame_free(&frame);
  FFAPI::avcodec_free_context(&ctx);
  return error;
}

// Makes everything inside dir and returns an error text. The three titles differ on purpose in
// what they carry: two sounds with a subpicture, no sound, and one sound. The paths put in f point
// into dir and hold only while it keeps its name.
std::string Make(TDVDFixture& f, const std::filesystem::path& dir) {
  LoadMediaLibraries();
  const std::string d = dir.string() + "/";
  std::string error;
  if (error.empty()) error = MakeProgramStream(d + "t1.mpg", 6, {440, 1000});
  if (error.empty()) error = MakeProgramStream(d + "t2.mpg", 2, {});
  if (error.empty()) error = MakeProgramStream(d + "t3.mpg", 1, {440});
  if (error.empty()) error = MakeSubpicturePng(d + "bar.png");
  if (!error.empty()) return error;
  // The bar shows from 0.5 to 2 seconds, within the first title's six.
  WriteFile(dir / "spu.xml",
            "<subpictures format=\"PAL\"><stream>"
            "<spu start=\"00:00:00.50\" end=\"00:00:02.00\" image=\"" +
                d +
                "bar.png\"/>"
                "</stream></subpictures>\n");
  // spumux works as a filter, so the stream goes in by standard input and the result comes out by
  // standard output.
  if (RunProgram({"spumux", "-s0", d + "spu.xml"}, d + "t1.mpg", d + "t1s.mpg") != 0) return "spumux failed";
  auto titleset = [](const std::string& streams, const std::string& vob) {
    return "<titleset><titles><video format=\"pal\" aspect=\"4:3\"/>" + streams + "<pgc>" + vob +
           "</pgc></titles></titleset>\n";
  };
  // Each title has a title set of its own, in the order 1, 2, 3. The chapter marks at 0, 2 and 4
  // seconds split the first into three parts of about two seconds.
  WriteFile(dir / "dvd.xml", "<dvdauthor dest=\"" + d + "DISC\">\n<vmgm/>\n" +
                                 titleset("<audio lang=\"en\"/><audio lang=\"de\"/><subpicture lang=\"fr\"/>",
                                          "<vob file=\"" + d + "t1s.mpg\" chapters=\"0,2,4\"/>") +
                                 titleset("", "<vob file=\"" + d + "t2.mpg\"/>") +
                                 titleset("<audio lang=\"en\"/>", "<vob file=\"" + d + "t3.mpg\"/>") +
                                 "</dvdauthor>\n");
  // The norm goes to dvdauthor alone: the test process's environment stays
  // as it was for the tests that run after the disc is made.
  if (RunProgram({"/usr/bin/env", "VIDEO_FORMAT=PAL", "dvdauthor", "-x", d + "dvd.xml"}, "", d + "dvdauthor.log") != 0)
    return "dvdauthor failed";
  f.Folder = dir / "DISC";
  f.Iso = dir / "disc.iso";
  // Any non-zero result, including -1 for a tool that cannot be started, leads on to xorriso,
  // which takes the same options in its mkisofs mode.
  if (RunProgram({"genisoimage", "-quiet", "-dvd-video", "-V", "QVDISC", "-o", f.Iso.string(), f.Folder.string()}, "",
                 "") != 0 &&
      RunProgram({"xorriso", "-as", "mkisofs", "-dvd-video", "-V", "QVDISC", "-o", f.Iso.string(), f.Folder.string()},
                 "", "") != 0)
    return "no ISO image could be made";
  return std::string();
}

}  // namespace

// Makes a disc folder named DISC in dir, with one title of six seconds whose pictures and three
// sounds stop between seconds 2 and 4. No image is made and no lock is taken, so callers need
// separate folders.
std::string MakePausedDisc(const std::filesystem::path& dir) {
  LoadMediaLibraries();
  const std::string d = dir.string() + "/";
  std::string error = MakeProgramStream(d + "paused.mpg", 6, {440, 1000, 2000}, 2, 4);
  if (!error.empty()) return error;
  WriteFile(dir / "paused.xml",
            "<dvdauthor dest=\"" + d +
                "DISC\">\n<vmgm/>\n<titleset><titles><video format=\"pal\" "
                "aspect=\"4:3\"/><audio lang=\"en\"/><audio lang=\"de\"/><audio lang=\"fr\"/><pgc><vob file=\"" +
                d + "paused.mpg\"/></pgc></titles></titleset>\n</dvdauthor>\n");
  if (RunProgram({"/usr/bin/env", "VIDEO_FORMAT=PAL", "dvdauthor", "-x", d + "paused.xml"}, "", d + "dvdauthor.log") !=
      0)
    return "dvdauthor failed";
  return std::string();
}

namespace {

// Gives the number after the first matching tag, or 0 if there is none. Since the first match
// wins, a title's own length has to come before those of its chapters.
double Number(const std::string& block, const std::string& tag, size_t from = 0) {
  const size_t at = block.find("<" + tag + ">", from);
  return at == std::string::npos ? 0 : std::strtod(block.c_str() + at + tag.size() + 2, nullptr);
}

// Reads up to the next opening bracket, so it suits elements that hold plain text; a missing tag
// gives an empty string.
std::string Text(const std::string& block, const std::string& tag) {
  const size_t at = block.find("<" + tag + ">");
  if (at == std::string::npos) return std::string();
  const size_t start = at + tag.size() + 2;
  return block.substr(start, block.find('<', start) - start);
}

// The blocks <tag>...</tag> of a text, in order.
std::vector<std::string> Blocks(const std::string& text, const std::string& tag) {
  std::vector<std::string> blocks;
  size_t at = 0;
  // Tags match only when written without attributes. A block keeps its opening tag but not its
  // closing one, the search goes on from there, and an unclosed block ends it.
  while ((at = text.find("<" + tag + ">", at)) != std::string::npos) {
    const size_t end = text.find("</" + tag + ">", at);
    if (end == std::string::npos) break;
    blocks.push_back(text.substr(at, end - at));
    at = end;
  }
  return blocks;
}

}  // namespace

// Runs a program found on the PATH and waits for it. The result is its exit status, or -1 if it
// could not be started or was ended by a signal. Empty names connect input or output to /dev/null,
// and error output is dropped.
int RunProgram(const std::vector<std::string>& argv, const std::string& input, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which outlive the call; posix_spawnp does not
  // write to them despite its parameter type. The list must end with a null.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The disc is made once for all the test processes of a build: in a folder
// beside the tests, under a lock, published by renaming it when complete.
const TDVDFixture& DVDFixture() {
  // The static runs this once per process, so a failure stays for the life of the process. Without
  // the marker file, a later process tries again.
  static TDVDFixture fixture = [] {
    namespace fs = std::filesystem;
    const fs::path dir = QV_DVD_FIXTURE_FOLDER;
    TDVDFixture f;
    f.Folder = dir / "DISC";
    f.Iso = dir / "disc.iso";
    // The marker arrives together with the whole folder in one rename, so finding it is enough to
    // use the disc without the lock.
    if (fs::exists(dir / "complete")) return f;
    fs::create_directories(dir.parent_path());
    // The lock file lies beside the folder because the folder itself is removed and replaced.
    // Close-on-exec keeps the tools run by Make from inheriting the lock.
    const int lock = ::open((dir.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    // Another process may have finished the disc while this one waited for the lock, so the marker
    // is looked for again.
    if (!fs::exists(dir / "complete")) {
      const fs::path work = dir.string() + ".work";
      std::error_code ec;
      // Clears what a broken-off run left behind. The target has to go too, since a folder cannot
      // be renamed onto one that is not empty.
      fs::remove_all(work, ec);
      fs::remove_all(dir, ec);
      fs::create_directories(work);
      TDVDFixture made;
      // The paths in made point into the work folder and are dropped; f already names the places
      // the disc has after the rename.
      f.Error = Make(made, work);
      if (f.Error.empty()) {
        WriteFile(work / "complete", "");
        fs::rename(work, dir, ec);
        if (ec) f.Error = "cannot publish the disc: " + ec.message();
      }
    }
    if (lock >= 0) ::close(lock);
    return f;
  }();
  return fixture;
}

// Builds the address of a title and chapter range in the disc folder or image at root, with the
// sound fixed at two channels.
String Name(const char16_t* root, int title, int from, int to, int audio, int subtitle, int deinterlace) {
  return Format(
      u"opendvd:%s|Title=%d,FromChapter=%d,ToChapter=%d,AudioID=%d,SubtitleID=%d,AudioChannels=2,"
      u"Deinterlace=%d",
      {String(root), title, from, to, audio, subtitle, deinterlace});
}

void ShowDiscsAsDrives(const TDVDFixture& disc, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  // Mirrors the Linux sysfs layout, where device type 5 marks a CD or DVD drive. No line in the
  // mounts names this drive.
  fs::create_directories(dir / "block/sr9/device");
  WriteFile(dir / "block/sr9/device/type", "5\n");
  // This mount folder stays empty, so the image's content can only be read from the image file,
  // which the mounts list as the device.
  fs::create_directories(dir / "iso-mount");
  // the folder's "device" cannot be opened, so its mount folder is read
  WriteFile(dir / "mounts", "/dev/sda1 / ext4 rw 0 0\n" + disc.Iso.string() + " " + (dir / "iso-mount").string() +
                                " iso9660 ro 0 0\n/dev/qv-no-such-loop " + disc.Folder.string() + " udf ro 0 0\n");
  qvShell::SetDriveSources(UTF8ToString((dir / "mounts").string()), UTF8ToString((dir / "block").string()));
}

void TDVDDrivesTest::SetUp() {
  LoadMediaLibraries();
  qvShell::ResetForTests();
  // A disc that could not be made stops the setup here with its error text, before the drive
  // sources are replaced.
  ASSERT_EQ(Disc.Error, "");
  ShowDiscsAsDrives(Disc, Drives.Path());
}

// Drops the made-up drive sources so that they do not reach later tests.
void TDVDDrivesTest::TearDown() { qvShell::ResetForTests(); }

// Gives one entry per title in lsdvd's order. An empty list means that lsdvd failed or reported no
// titles.
std::vector<TLsdvdTitle> Lsdvd(const std::filesystem::path& disc) {
  TTempDir dir("qv-lsdvd");
  const std::string out = (dir.Path() / "lsdvd.xml").string();
  std::vector<TLsdvdTitle> titles;
  if (RunProgram({"lsdvd", "-x", "-Ox", disc.string()}, "", out) != 0) return titles;
  for (const std::string& track : Blocks(ReadFile(out), "track")) {
    TLsdvdTitle t;
    t.Seconds = Number(track, "length");
    for (const std::string& c : Blocks(track, "chapter")) t.Chapters.push_back(Number(c, "length"));
    // Stream ids are read as hexadecimal, with or without a prefix: 0x80 becomes 128.
    for (const std::string& a : Blocks(track, "audio"))
      t.Audio.emplace_back(int(std::strtol(Text(a, "streamid").c_str(), nullptr, 16)), Text(a, "langcode"));
    for (const std::string& s : Blocks(track, "subp"))
      t.Subtitles.emplace_back(int(std::strtol(Text(s, "streamid").c_str(), nullptr, 16)), Text(s, "langcode"));
    titles.push_back(t);
  }
  return titles;
}

}  // namespace qvTest
