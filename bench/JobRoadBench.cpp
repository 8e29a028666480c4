// The job road against the ffmpeg command: one generated clip converted with
// each profile's settings as the application converts it (a job record as
// the convert dialog saves it, the job starter, the encoder on its worker
// thread, preview pictures at the player panel's 252 x 112 drawn on the main
// thread), by the ffmpeg command given the same settings, and by the command
// with its own defaults for the output's codecs; each side with its default
// threading. Every run is a process of its own (this program started again
// with "--engine"), so wall time, CPU time and peak memory are the
// conversion's alone. The sides take turns within each round, in an order
// that rotates from round to round, so that a change of the machine's load
// falls on all of them; the program prints each side's medians and, for
// each peer, the smallest, median and largest of the rounds' ratios
// engine / command.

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
#include "framework/Graphics.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"

namespace {

// The main window's player panel, where the previews are drawn.
constexpr Integer PanelWidth = 252, PanelHeight = 112;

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

// The job record as the convert dialog saves it for the clip; its index.
Integer QueueJob(const TCase& ACase, const std::string& AClip, const std::string& AOutputBase) {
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
  TJobRecord& record = JobTable::Record(0);
  record.Kind = TJobKind::Convert;
  record.Output = ProfileTable::MagicTable(index).OutFormat;
  return 0;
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

// The command with its own defaults for the same output: the job's codecs
// (or its disc target) and nothing else.
std::vector<std::string> DefaultArgs(const TOutputOptions& o) {
  bool noVideo = o.DisableVideo;
  for (const String& text : Split(o.ExtOptions, u'\n'))
    if (Trim(text) == u"vn" || Trim(text).rfind(u"vn=", 0) == 0) noVideo = true;
  if (o.TargetType == ttDVD) return {"-target", o.NormType == ntNTSC ? "ntsc-dvd" : "pal-dvd"};
  std::vector<std::string> args;
  if (noVideo)
    args.push_back("-vn");
  else
    args.insert(args.end(), {"-c:v", S(o.VideoCodec)});
  args.insert(args.end(), {"-c:a", S(o.AudioCodec)});
  return args;
}

// The child: one job through the job road; writes the command's arguments
// for the same options into AArgsFile, one a line, then a line "--", then
// the arguments of the command with its own defaults.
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
  // The preview as the main window asks for it: at its player panel's
  // size, each picture drawn there on the main thread.
  encoder.PreviewWidth = PanelWidth;
  encoder.PreviewHeight = PanelHeight;
  TBitmap panel;
  panel.SetSize(PanelWidth, PanelHeight);
  encoder.OnPreviewBitmap = [&](TObject*, const TPreviewInfo& AInfo) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(AInfo.Bitmap)) panel.Canvas()->StretchDraw(TRect{0, 0, PanelWidth, PanelHeight}, bitmap);
  };
  TJobStarter starter(&encoder);
  const Integer row = QueueJob(ACase, AClip, AOutputBase);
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
    out << "--\n";
    for (const std::string& a : DefaultArgs(starter.OutputOptions())) out << a << "\n";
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

struct TSpread {
  double Min = 0, Median = 0, Max = 0;
};

TSpread Spread(const std::vector<double>& AValues) {
  if (AValues.empty()) return {};
  return {*std::min_element(AValues.begin(), AValues.end()), Median(AValues), *std::max_element(AValues.begin(), AValues.end())};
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
  const char* const peers[] = {"engine", "ffmpeg, the job's settings", "ffmpeg, its defaults"};
  std::printf("%d rounds; in each the engine and both commands run once, their order turning from round to round\n", runs);
  int failures = 0;
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string program = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
  std::vector<std::string> lines;
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TCase& c = Cases()[i];
    const std::string base = dir + "/engine-" + std::to_string(i), argsFile = dir + "/args-" + std::to_string(i);
    const std::vector<std::string> engine = {program, "--engine", std::to_string(i), clip, base, argsFile};
    // A first engine run, not counted, writes the commands' arguments.
    if (const TMeasure warm = Run(engine); warm.Status != 0) {
      std::printf("%-14s failed: engine %d\n", c.Name, warm.Status);
      ++failures;
      continue;
    }
    std::vector<std::string> command[2];
    {
      std::ifstream in(argsFile);
      int side = 0;
      for (std::string line; std::getline(in, line);) {
        if (line == "--") side = 1;
        else command[side].push_back(line);
      }
    }
    std::vector<std::string> argv3[3] = {engine, {}, {}};
    for (int p = 0; p < 2; ++p) {
      argv3[p + 1] = {"ffmpeg", "-v", "error", "-y", "-i", clip};
      argv3[p + 1].insert(argv3[p + 1].end(), command[p].begin(), command[p].end());
      argv3[p + 1].push_back(dir + "/ffmpeg" + std::to_string(p) + "-" + std::to_string(i) + "." + Extension(c));
      std::string shown;
      for (const std::string& a : command[p]) shown += " " + a;
      std::printf("  %s, %s: ffmpeg -i clip%s\n", c.Name, peers[p + 1], shown.c_str());
    }
    std::vector<double> wall[3], cpu[3], mem[3], wallRatio[2], cpuRatio[2], memRatio[2];
    double load = 0;
    bool failed = false;
    for (int r = 0; r < runs && !failed; ++r) {
      load += LoadAverage() / runs;
      TMeasure m[3];
      for (int k = 0; k < 3 && !failed; ++k) {
        const int side = (r + k) % 3;
        m[side] = Run(argv3[side]);
        if (m[side].Status != 0) {
          std::printf("%-14s failed: %s %d\n", c.Name, peers[side], m[side].Status);
          failed = true;
        }
      }
      if (failed) break;
      for (int side = 0; side < 3; ++side) {
        wall[side].push_back(m[side].Wall);
        cpu[side].push_back(m[side].Cpu);
        mem[side].push_back(m[side].PeakKiB / 1024.0);
      }
      for (int p = 0; p < 2; ++p) {
        wallRatio[p].push_back(m[0].Wall / m[p + 1].Wall);
        cpuRatio[p].push_back(m[0].Cpu / m[p + 1].Cpu);
        memRatio[p].push_back(static_cast<double>(m[0].PeakKiB) / m[p + 1].PeakKiB);
      }
    }
    if (failed) {
      ++failures;
      continue;
    }
    char line[512];
    std::snprintf(line, sizeof line, "%-14s %-8s %7.2f %7.2f %7.1f %6.1f", c.Name, "engine", Median(wall[0]), Median(cpu[0]), Median(mem[0]),
                  load);
    lines.push_back(line);
    for (int p = 0; p < 2; ++p) {
      const TSpread w = Spread(wallRatio[p]), u = Spread(cpuRatio[p]), k = Spread(memRatio[p]);
      std::snprintf(line, sizeof line, "%-14s %-8s %7.2f %7.2f %7.1f %6s  %5.2f %5.2f %5.2f  %5.2f %5.2f %5.2f  %5.2f", "",
                    p ? "defaults" : "settings", Median(wall[p + 1]), Median(cpu[p + 1]), Median(mem[p + 1]), "", w.Min, w.Median, w.Max,
                    u.Min, u.Median, u.Max, k.Median);
      lines.push_back(line);
    }
    std::printf("%s done\n", c.Name);
    std::fflush(stdout);
  }
  std::printf("\nmedians of each side; ratios engine / command per round: smallest, median, largest\n");
  std::printf("%-14s %-8s %7s %7s %7s %6s  %-17s  %-17s  %5s\n", "case", "side", "wall s", "cpu s", "MiB", "load", "wall x min/med/max",
              "cpu x min/med/max", "mem x");
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  std::printf("\"settings\": the command given the job's settings; \"defaults\": the command with its own defaults for the\n"
              "job's codecs. Below 1 the engine is faster or smaller. \"load\" is the machine's load average while the case ran.\n");
  return failures ? 1 : 0;
}
