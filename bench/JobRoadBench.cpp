// The job road against the ffmpeg command: one generated clip converted with
// each profile's settings, once as the application converts it (a job
// record as the convert dialog saves it, the job starter, the encoder on its
// worker thread) and once by the ffmpeg command given the same settings,
// each side with its default threading. Every run is a process of its own
// (this program started again with "--engine"), so wall time, CPU time and
// peak memory are the conversion's alone. The program prints the medians
// and their ratios engine / ffmpeg.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"

namespace {

struct TCase {
  const char* Name;
  const char* Profile;
  // Grid rows changed from the profile's defaults, as a user picks them.
  std::vector<std::pair<Integer, const char16_t*>> Picks;
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"H.264 (MP4)", "MP4", {{grVideoCodec, u"h264(Normal)"}}},
      {"H.264 (MKV)", "MKV", {}},
      {"MPEG-4 (AVI)", "AVI", {{grVideoCodec, u"mpeg4"}}},
      {"MPEG-2 (DVD)", "DVD", {{grVideoSize, u"DVD(PAL 16:9)"}}},
      {"MP3", "MP3", {}},
      {"WAV", "WAV", {}},
  };
  return cases;
}

std::string S(const String& s) { return StringToUTF8(s); }

// The output's extension: the profile's, "mpg" for a disc's stream.
std::string Extension(const TCase& ACase) {
  const String profile = UTF8ToString(ACase.Profile);
  if (ProfileTable::IsDiscProfile(profile)) return "mpg";
  return S(ProfileTable::OutputExtension(ProfileTable::FindProfile(profile)));
}

std::vector<String> Split(const String& AText, Char ASeparator) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t at; (at = AText.find(ASeparator, start)) != String::npos; start = at + 1) parts.push_back(AText.substr(start, at - start));
  parts.push_back(AText.substr(start));
  return parts;
}

// The job record as the convert dialog saves it for the clip.
TJobRow QueueJob(const TCase& ACase, const std::string& AClip, const std::string& AOutputBase) {
  const String profile = UTF8ToString(ACase.Profile);
  const Integer index = ProfileTable::FindProfile(profile);
  TGridRows grid;
  ProfileGrid::ParseProfileToGrid(grid, profile);
  ProfileGrid::SetChannelItems(grid, profile);
  for (const auto& [row, value] : ACase.Picks) grid.SetRowValue(row, value);
  TJobDialogFields fields;
  fields.ComboBoxText = profile;
  JobTable::SaveGridToJob(grid, 0, index, &fields);
  ListviewItemsInfo& job = JobTable::Job(0);
  job.SourceFile = UTF8ToString(AClip);
  job.OutputFile = UTF8ToString(AOutputBase + "." + Extension(ACase));
  TJobRow row;
  row.RecordIndex = 0;
  row.Task = u"Convert";
  row.Output = ProfileTable::MagicTable(index).OutFormat;
  return row;
}

// The command's arguments for the options the job road handed the engine.
std::vector<std::string> CommandArgs(const TOutputOptions& o) {
  std::vector<std::string> args;
  bool noVideo = o.DisableVideo;
  std::string profile;
  for (const String& text : Split(o.ExtOptions, u'\n')) {
    const String line = Trim(text);
    const size_t eq = line.find(u'=');
    const String name = eq == String::npos ? line : line.substr(0, eq), value = eq == String::npos ? String() : line.substr(eq + 1);
    if (name == u"vn") noVideo = true;
    if (name == u"profile") profile = S(value);
  }
  // The engine's own "nativeeq" at 0:0 changes nothing: the command goes without.
  std::string filters;
  for (const String& f : Split(o.VideoFilters, u',')) {
    if (f.empty() || f.rfind(u"nativeeq", 0) == 0) continue;
    filters += (filters.empty() ? "" : ",") + S(f);
  }
  if (o.TargetType == ttDVD) {
    args = {"-target", o.NormType == ntNTSC ? "ntsc-dvd" : "pal-dvd"};
    if (!o.FrameAspectRatio.empty()) args.insert(args.end(), {"-aspect", S(o.FrameAspectRatio)});
    if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
    return args;
  }
  if (noVideo) {
    args.push_back("-vn");
  } else {
    args.insert(args.end(), {"-c:v", S(o.VideoCodec)});
    if (!profile.empty()) args.insert(args.end(), {"-profile:v", profile});
    if (o.VideoBitrate > 0) args.insert(args.end(), {"-b:v", std::to_string(o.VideoBitrate)});
    if (!o.FrameRate.empty()) args.insert(args.end(), {"-r", S(o.FrameRate)});
    if (!o.FrameAspectRatio.empty()) args.insert(args.end(), {"-aspect", S(o.FrameAspectRatio)});
    if (!filters.empty()) args.insert(args.end(), {"-vf", filters});
  }
  args.insert(args.end(), {"-c:a", S(o.AudioCodec)});
  if (o.AudioBitrate > 0) args.insert(args.end(), {"-b:a", std::to_string(o.AudioBitrate)});
  if (o.AudioSampleRate > 0) args.insert(args.end(), {"-ar", std::to_string(o.AudioSampleRate)});
  if (o.AudioChannels > 0) args.insert(args.end(), {"-ac", std::to_string(o.AudioChannels)});
  return args;
}

// The child: one job through the job road; writes the command's arguments
// for the same options into AArgsFile, one a line.
int RunJob(const TCase& ACase, const std::string& AClip, const std::string& AOutputBase, const std::string& AArgsFile) {
  if (!FFLoad::Loader()->Load(AllLibraries)) return 2;
  FFLog::FFLogger()->SetLogLevel(llError);
  Settings::ConverterSettings().Overwrite = true;
  TFFEncoder encoder;
  std::mutex mutex;
  std::vector<TTerminateInfo> notices;
  encoder.OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) {
    std::lock_guard<std::mutex> g(mutex);
    notices.push_back(AInfo);
  };
  TJobStarter starter(&encoder);
  TJobRow row = QueueJob(ACase, AClip, AOutputBase);
  if (!starter.StartConvert(row)) {
    std::fprintf(stderr, "%s: %s\n", ACase.Name, S(starter.Message()).c_str());
    return 3;
  }
  // The starter turns the preview bitmaps on for every job; with
  // QV_NO_PREVIEW set they go off again, to show their share.
  if (std::getenv("QV_NO_PREVIEW")) encoder.SetPreviewBitmap(false);
  {
    std::ofstream out(AArgsFile);
    for (const std::string& a : CommandArgs(starter.OutputOptions())) out << a << "\n";
  }
  for (;;) {
    {
      std::lock_guard<std::mutex> g(mutex);
      if (!notices.empty() && notices.back().TaskIndex == -1) break;
    }
    CheckSynchronize(10);
  }
  for (const TTerminateInfo& n : notices)
    if (n.TaskIndex >= 0 && !n.Finished) {
      std::fprintf(stderr, "%s: %s\n", ACase.Name, S(n.ExceptionMsg).c_str());
      return 4;
    }
  return 0;
}

struct TMeasure {
  double Wall = 0, Cpu = 0;
  long PeakKiB = 0;
  int Status = -1;
};

TMeasure Run(const std::vector<std::string>& AArgs) {
  std::vector<char*> argv;
  for (const std::string& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  TMeasure m;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.Cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  m.PeakKiB = usage.ru_maxrss;
  m.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double LoadAverage() {
  double load[1] = {0};
  return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--engine") == 0) {
    const int index = std::atoi(argv[2]);
    if (index < 0 || index >= static_cast<int>(Cases().size())) return 1;
    return RunJob(Cases()[index], argv[3], argv[4], argv[5]);
  }
  const std::string dir = argc > 1 ? argv[1] : "/tmp/qv-job-bench";
  const std::string seconds = argc > 2 ? argv[2] : "30";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  Run({"mkdir", "-p", dir});
  const std::string clip = dir + "/clip.mp4";
  cpu_set_t cpus;
  const int cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  std::printf("%d cores to use; load average %.1f. Generating %s: 1280x720, 30 fps, %s s, H.264 and AAC in MP4\n", cores,
              LoadAverage(), clip.c_str(), seconds.c_str());
  if (Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f", "lavfi", "-i",
           "sine=frequency=440:sample_rate=48000", "-t", seconds, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-c:a", "aac", "-b:a", "128k", "-ac", "2", clip})
          .Status != 0) {
    std::fprintf(stderr, "the ffmpeg command is needed to make the clip and to compare with\n");
    return 1;
  }
  std::printf("medians of %d runs each\n", runs);
  std::printf("%-14s %8s %8s %8s %8s %8s %8s %7s %7s %7s %6s\n", "case", "wall s", "cpu s", "peak MiB", "ff wall", "ff cpu",
              "ff MiB", "wall x", "cpu x", "mem x", "load");
  int failures = 0;
  const std::string self = "/proc/self/exe";
  char exe[4096] = {};
  const ssize_t n = ::readlink(self.c_str(), exe, sizeof exe - 1);
  const std::string program = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TCase& c = Cases()[i];
    const std::string base = dir + "/engine-" + std::to_string(i), argsFile = dir + "/args-" + std::to_string(i);
    std::vector<double> wall[2], cpu[2], mem[2];
    double load = 0;
    bool failed = false;
    // Engine and command take turns, so a change of the machine's load
    // falls on both.
    for (int r = 0; r < runs && !failed; ++r) {
      load += LoadAverage() / runs;
      const TMeasure e = Run({program, "--engine", std::to_string(i), clip, base, argsFile});
      std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-i", clip};
      std::ifstream in(argsFile);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      args.insert(args.end(), lines.begin(), lines.end());
      args.push_back(dir + "/ffmpeg-" + std::to_string(i) + "." + Extension(c));
      const TMeasure f = Run(args);
      if (e.Status != 0 || f.Status != 0) {
        std::printf("%-14s failed: engine %d, ffmpeg %d\n", c.Name, e.Status, f.Status);
        failed = true;
        ++failures;
        break;
      }
      wall[0].push_back(e.Wall), cpu[0].push_back(e.Cpu), mem[0].push_back(e.PeakKiB / 1024.0);
      wall[1].push_back(f.Wall), cpu[1].push_back(f.Cpu), mem[1].push_back(f.PeakKiB / 1024.0);
      if (r == 0) {
        std::string shown;
        for (size_t a = 6; a + 1 < args.size(); ++a) shown += " " + args[a];
        std::printf("  %s: ffmpeg -i clip%s\n", c.Name, shown.c_str());
      }
    }
    if (failed) continue;
    const double ew = Median(wall[0]), ec = Median(cpu[0]), em = Median(mem[0]);
    const double fw = Median(wall[1]), fc = Median(cpu[1]), fm = Median(mem[1]);
    std::printf("%-14s %8.2f %8.2f %8.1f %8.2f %8.2f %8.1f %7.3f %7.3f %7.3f %6.1f\n", c.Name, ew, ec, em, fw, fc, fm, ew / fw,
                ec / fc, em / fm, load);
    std::fflush(stdout);
  }
  std::printf("Ratios are engine / ffmpeg: below 1 the engine is faster or smaller. \"load\" is the machine's load\n"
              "average while the case ran.\n");
  return failures ? 1 : 0;
}
