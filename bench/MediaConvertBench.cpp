// Whole conversions of one generated clip through the engine and through the
// ffmpeg command with the same codec settings and thread counts. Each run is
// a child process of its own, so wall time, CPU time and peak memory are
// those of the conversion alone; the program prints the ratios.

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFmpeg.h"

namespace {

struct TCase {
  const char* Name;
  const char* Output;
  // Options of the engine, in order, before the output is opened.
  std::vector<std::pair<const char*, const char*>> Engine;
  // The same settings as the command's arguments.
  std::vector<const char*> Command;
};

const char* Threads = "2";

std::vector<TCase> Cases() {
  return {
      {"MPEG-4 Part 2 + MP3 in AVI",
       "out.avi",
       {{"threads", Threads},
        {"vcodec", "mpeg4"},
        {"b", "2000000"},
        {"acodec", "libmp3lame"},
        {"ab", "128000"},
        {"ar", "44100"}},
       {"-c:v", "mpeg4", "-b:v", "2000000", "-c:a", "libmp3lame", "-b:a", "128000", "-ar", "44100"}},
      {"MPEG-2 for DVD (pal-dvd)", "out.mpg", {{"threads", Threads}, {"target", "pal-dvd"}}, {"-target", "pal-dvd"}},
  };
}

struct TMeasure {
  double Wall = 0, Cpu = 0;
  long PeakKiB = 0;
  int Status = -1;
};

// Runs AChild in a child process and measures it.
TMeasure Measure(const std::function<int()>& AChild) {
  TMeasure m;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) std::_Exit(AChild());
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.Cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  m.PeakKiB = usage.ru_maxrss;
  m.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

int RunCommand(const std::vector<std::string>& AArgs) {
  std::vector<char*> argv;
  for (const std::string& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The application's preview: each preview frame is drawn stretched into a
// panel of this size, and the engine is asked for frames of that size.
constexpr Integer PanelWidth = 320, PanelHeight = 180;

// How a conversion shows its preview: not at all; with bitmaps of each
// frame's own size, drawn shrunk into the panel; or with bitmaps the engine
// made at the panel's size.
enum class TPreview { Off, FrameSized, PanelSized };

int RunEngine(const TCase& ACase, const std::string& AInput, const std::string& AOutput,
              TPreview APreview = TPreview::Off) {
  if (!FFLoad::Loader()->Load(AllLibraries)) return 2;
  FFLog::FFLogger()->SetLogLevel(llError);
  TCustomFFmpeg c(4);
  if (!c.OpenInputFile(UTF8ToString(AInput))) return 3;
  for (const auto& o : ACase.Engine) c.SetExtOption(UTF8ToString(o.first), UTF8ToString(o.second));
  if (c.OpenOutputFile(UTF8ToString(AOutput)) < 0) return 4;
  TBitmap panel(PanelWidth, PanelHeight);
  if (APreview != TPreview::Off) {
    if (APreview == TPreview::PanelSized) {
      c.PreviewWidth = PanelWidth;
      c.PreviewHeight = PanelHeight;
    }
    c.SetPostHooksLocked(TPostHooks{phBitmap});
    c.FOnPreviewBitmap = [&panel](TObject*, TObject* ABitmap, Integer, Int64) {
      panel.Canvas()->StretchDraw(Rect(0, 0, PanelWidth, PanelHeight), static_cast<TBitmap*>(ABitmap));
    };
  }
  c.StartConvert(false);
  if (!c.Finished()) {
    std::fprintf(stderr, "%s\n", StringToUTF8(c.FatalMessage()).c_str());
    return 5;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp/qv-media-bench";
  const std::string seconds = argc > 2 ? argv[2] : "30";
  RunCommand({"mkdir", "-p", dir});
  const std::string clip = dir + "/clip.mp4";
  std::printf("Generating %s: 1280x720, 30 fps, %s s, H.264 and AAC in MP4\n", clip.c_str(), seconds.c_str());
  if (RunCommand({"ffmpeg",  "-v",       "error",    "-y",
                  "-f",      "lavfi",    "-i",       "testsrc2=size=1280x720:rate=30",
                  "-f",      "lavfi",    "-i",       "sine=frequency=440:sample_rate=48000",
                  "-t",      seconds,    "-c:v",     "libx264",
                  "-preset", "veryfast", "-pix_fmt", "yuv420p",
                  "-c:a",    "aac",      "-b:a",     "128k",
                  "-ac",     "2",        clip}) != 0) {
    std::fprintf(stderr, "the ffmpeg command is needed to make the clip and to compare with\n");
    return 1;
  }
  std::printf("%-28s %10s %10s %10s %10s %10s %10s %8s %8s %8s\n", "case", "wall s", "cpu s", "peak MiB", "ff wall",
              "ff cpu", "ff MiB", "wall x", "cpu x", "mem x");
  int failures = 0;
  for (const TCase& c : Cases()) {
    const std::string engineOut = dir + "/engine-" + c.Output, commandOut = dir + "/ffmpeg-" + c.Output;
    const TMeasure engine = Measure([&] { return RunEngine(c, clip, engineOut); });
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y",       "-threads",
                                     Threads,  "-i", clip,    "-threads", Threads};
    for (const char* a : c.Command) args.push_back(a);
    args.push_back(commandOut);
    const TMeasure command = Measure([&] {
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      return 127;
    });
    if (engine.Status != 0 || command.Status != 0) {
      std::printf("%-28s failed: engine %d, ffmpeg %d\n", c.Name, engine.Status, command.Status);
      ++failures;
      continue;
    }
    std::printf("%-28s %10.2f %10.2f %10.1f %10.2f %10.2f %10.1f %8.2f %8.2f %8.2f\n", c.Name, engine.Wall, engine.Cpu,
                engine.PeakKiB / 1024.0, command.Wall, command.Cpu, command.PeakKiB / 1024.0,
                engine.Wall / command.Wall, engine.Cpu / command.Cpu,
                static_cast<double>(engine.PeakKiB) / command.PeakKiB);
  }
  std::printf("Ratios are engine / ffmpeg: below 1 the engine is faster or smaller.\n");

  // The preview's cost: the first case with the application's preview on,
  // against the same conversion without it.
  const std::vector<TCase> cases = Cases();
  const TCase& c = cases.front();
  const std::string off = dir + "/preview-off-" + c.Output, on = dir + "/preview-on-" + c.Output;
  const TMeasure plain = Measure([&] { return RunEngine(c, clip, off, TPreview::Off); });
  const TMeasure frameSized = Measure([&] { return RunEngine(c, clip, on, TPreview::FrameSized); });
  const TMeasure panelSized = Measure([&] { return RunEngine(c, clip, on, TPreview::PanelSized); });
  if (plain.Status != 0 || frameSized.Status != 0 || panelSized.Status != 0) {
    std::printf("preview: failed: without %d, frame-sized %d, panel-sized %d\n", plain.Status, frameSized.Status,
                panelSized.Status);
    return 1;
  }
  std::printf("\n%-28s %10s %10s %10s %8s %8s %8s\n", "preview (10 a second)", "wall s", "cpu s", "peak MiB", "wall x",
              "cpu x", "mem x");
  std::printf("%-28s %10.2f %10.2f %10.1f\n", "off", plain.Wall, plain.Cpu, plain.PeakKiB / 1024.0);
  const std::pair<const char*, const TMeasure*> ons[] = {{"on, frame-sized bitmaps", &frameSized},
                                                         {"on, panel-sized bitmaps", &panelSized}};
  for (const auto& [name, m] : ons)
    std::printf("%-28s %10.2f %10.2f %10.1f %8.3f %8.3f %8.3f\n", name, m->Wall, m->Cpu, m->PeakKiB / 1024.0,
                m->Wall / plain.Wall, m->Cpu / plain.Cpu, static_cast<double>(m->PeakKiB) / plain.PeakKiB);
  std::printf("Ratios are on / off: the preview's share of the conversion's time and memory.\n");
  return failures ? 1 : 0;
}
