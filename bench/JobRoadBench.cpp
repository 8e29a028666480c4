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
// engine / command. The engine's run also times its own phases (from the
// fork to main, loading the FFmpeg libraries, the job's start on the main
// thread, the job), so that the program's start is told apart from what
// each job costs.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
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
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"

namespace {

// The main window's player panel, where the previews are drawn.
constexpr Integer PanelWidth = 252, PanelHeight = 112;

// The parent's clock at the fork, handed to the child: the engine's run
// measures its start from there.
constexpr const char* ForkClockVariable = "QV_BENCH_FORKED_NS";

double Seconds(clockid_t AClock) {
  timespec t{};
  ::clock_gettime(AClock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double ProcessCpu() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The engine run's phases, in seconds: written by the child into its times
// file, read back by the parent.
struct TPhases {
  double ToMainWall = 0, ToMainCpu = 0;  // fork to main: loading and static constructors
  double LoadCpu = 0;                    // loading the FFmpeg libraries, as the program's start does
  double StartWall = 0, StartCpu = 0;    // the starter's StartConvert, on the main thread
  double JobWall = 0;                    // from the job's start to its last notice
};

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
      {"Pictures (BMP)", "Images/Pictures", {}},
  };
  return cases;
}

std::string S(const String& s) { return StringToUTF8(s); }

// The output's extension: the profile's, "mpg" for a disc's stream.
std::string Extension(const TCase& ACase) {
  const String profile = UTF8ToString(ACase.Profile);
  if (ProfileTable::Traits(profile).Disc) return "mpg";
  return S(ProfileTable::OutputExtension(ProfileTable::FindProfile(profile)));
}

std::vector<String> Split(const String& AText, Char ASeparator) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t at; (at = AText.find(ASeparator, start)) != String::npos; start = at + 1)
    parts.push_back(AText.substr(start, at - start));
  parts.push_back(AText.substr(start));
  return parts;
}

// The job record as the convert dialog saves it for the clip.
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
  record.Source = job.SourceFile;
  // The output as the dialogs name it: the profile, or for pictures their
  // kind.
  record.Output = profile == u"Images/Pictures" ? grid.RowValue(grVideoCodec) : profile;
  record.Target = job.OutputFile;
  return 0;
}

// A job that writes its frames as pictures, one file each.
bool Pictures(const TOutputOptions& o) { return o.ForceFormat == u"rawrgb"; }

// The command's arguments for the options the job road handed the engine.
std::vector<std::string> CommandArgs(const TOutputOptions& o) {
  // The same pictures from the command's own BMP writer, one file a frame.
  if (Pictures(o)) return {"-an", "-sn", "-c:v", "bmp"};
  std::vector<std::string> args;
  bool noVideo = o.DisableVideo;
  std::string profile;
  for (const String& text : Split(o.ExtOptions, u'\n')) {
    const String line = Trim(text);
    const size_t eq = line.find(u'=');
    const String name = eq == String::npos ? line : line.substr(0, eq),
                 value = eq == String::npos ? String() : line.substr(eq + 1);
    if (name == u"vn") noVideo = true;
    if (name == u"profile") profile = S(value);
  }
  // The engine's own "nativeeq" at 0:0 changes nothing: the command goes without.
  std::string filters;
  for (const String& f : Split(o.VideoFilters, u',')) {
    if (f.empty() || f.rfind(u"nativeeq", 0) == 0) continue;
    if (!filters.empty()) filters += ',';
    filters += S(f);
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
  if (Pictures(o)) return {"-an", "-sn", "-c:v", "bmp"};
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
int RunJob(const TCase& ACase, const std::string& AClip, const std::string& AOutputBase, const std::string& AArgsFile,
           TPhases& APhases) {
  const double loadCpu = ProcessCpu();
  if (!FFLoad::Loader()->Load(AllLibraries)) return 2;
  APhases.LoadCpu = ProcessCpu() - loadCpu;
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
    if (auto* bitmap = dynamic_cast<TBitmap*>(AInfo.Bitmap))
      panel.Canvas()->StretchDraw(TRect{0, 0, PanelWidth, PanelHeight}, bitmap);
  };
  TJobStarter starter(&encoder);
  const Integer record = QueueJob(ACase, AClip, AOutputBase);
  const double startWall = Seconds(CLOCK_MONOTONIC), startCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
  const bool started = starter.StartConvert(record);
  APhases.StartWall = Seconds(CLOCK_MONOTONIC) - startWall;
  APhases.StartCpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - startCpu;
  if (!started) {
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
  APhases.JobWall = Seconds(CLOCK_MONOTONIC) - startWall;
  for (const TTerminateInfo& n : notices)
    if (n.TaskIndex >= 0 && !n.Finished) {
      std::fprintf(stderr, "%s: %s\n", ACase.Name, S(n.ExceptionMsg).c_str());
      return 4;
    }
  return 0;
}

struct TMeasure {
  double Wall = 0, Cpu = 0, Sys = 0;
  long PeakKiB = 0, MinorFaults = 0;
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
    const auto forked = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    ::setenv(ForkClockVariable, std::to_string(forked).c_str(), 1);
    ::execvp(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  m.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.Cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  m.Sys = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  m.PeakKiB = usage.ru_maxrss;
  m.MinorFaults = usage.ru_minflt;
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
  return {*std::min_element(AValues.begin(), AValues.end()), Median(AValues),
          *std::max_element(AValues.begin(), AValues.end())};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--engine") == 0) {
    // steady_clock is CLOCK_MONOTONIC, the same clock in every process.
    TPhases phases;
    if (const char* forked = std::getenv(ForkClockVariable))
      phases.ToMainWall = Seconds(CLOCK_MONOTONIC) - std::atof(forked) / 1e9;
    phases.ToMainCpu = ProcessCpu();
    const int index = std::atoi(argv[2]);
    if (index < 0 || index >= static_cast<int>(Cases().size())) return 1;
    const int status = RunJob(Cases()[index], argv[3], argv[4], argv[5], phases);
    std::ofstream(std::string(argv[5]) + ".times")
        << phases.ToMainWall << " " << phases.ToMainCpu << " " << phases.LoadCpu << " " << phases.StartWall << " "
        << phases.StartCpu << " " << phases.JobWall << "\n";
    // The program's own ending, so that its peak is the program's.
    EndProgram(status);
  }
  const std::string dir = argc > 1 ? argv[1] : "/tmp/qv-job-bench";
  const std::string seconds = argc > 2 ? argv[2] : "30";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  // The profiles to run, comma-separated ("MKV,MP3"); all when not given.
  const std::string only = argc > 4 ? std::string(",").append(argv[4]).append(",") : std::string();
  Run({"mkdir", "-p", dir});
  const std::string clip = dir + "/clip.mp4";
  cpu_set_t cpus;
  const int cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  std::printf("%d cores to use; load average %.1f. Generating %s: 1280x720, 30 fps, %s s, H.264 and AAC in MP4\n",
              cores, LoadAverage(), clip.c_str(), seconds.c_str());
  if (Run({"ffmpeg",  "-v",       "error",    "-y",
           "-f",      "lavfi",    "-i",       "testsrc2=size=1280x720:rate=30",
           "-f",      "lavfi",    "-i",       "sine=frequency=440:sample_rate=48000",
           "-t",      seconds,    "-c:v",     "libx264",
           "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-c:a",    "aac",      "-b:a",     "128k",
           "-ac",     "2",        clip})
          .Status != 0) {
    std::fprintf(stderr, "the ffmpeg command is needed to make the clip and to compare with\n");
    return 1;
  }
  const char* const peers[] = {"engine", "ffmpeg, the job's settings", "ffmpeg, its defaults"};
  std::printf("%d rounds; in each the engine and both commands run once, their order turning from round to round\n",
              runs);
  int failures = 0;
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string program = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
  std::vector<std::string> lines, phaseLines, kernelLines;
  for (size_t i = 0; i < Cases().size(); ++i) {
    const TCase& c = Cases()[i];
    if (!only.empty() && only.find(std::string(",").append(c.Profile).append(",")) == std::string::npos) continue;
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
        if (line == "--")
          side = 1;
        else
          command[side].push_back(line);
      }
    }
    std::vector<std::string> argv3[3] = {engine, {}, {}};
    for (int p = 0; p < 2; ++p) {
      argv3[p + 1] = {"ffmpeg", "-v", "error", "-y", "-i", clip};
      argv3[p + 1].insert(argv3[p + 1].end(), command[p].begin(), command[p].end());
      std::string output = dir + "/ffmpeg" + std::to_string(p) + "-" + std::to_string(i);
      // Pictures go into a folder, as the engine's do, named 1.bmp, 2.bmp...
      if (ProfileTable::Traits(UTF8ToString(c.Profile)).Pictures) {
        Run({"mkdir", "-p", output});
        output += "/%d." + Extension(c);
      } else {
        output += "." + Extension(c);
      }
      argv3[p + 1].push_back(output);
      std::string shown;
      for (const std::string& a : command[p]) shown += " " + a;
      std::printf("  %s, %s: ffmpeg -i clip%s\n", c.Name, peers[p + 1], shown.c_str());
    }
    std::vector<double> wall[3], cpu[3], mem[3], user[3], sys[3], faults[3], wallRatio[2], cpuRatio[2], memRatio[2];
    // The engine's phases, and its extra wall and CPU time over the command
    // given the job's settings, each round.
    std::vector<double> toMainWall, toMainCpu, loadCpu, startWall, startCpu, jobWall, extraWall, extraCpu;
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
        } else if (side == 0) {
          TPhases f;
          std::ifstream(argsFile + ".times") >> f.ToMainWall >> f.ToMainCpu >> f.LoadCpu >> f.StartWall >> f.StartCpu >>
              f.JobWall;
          toMainWall.push_back(f.ToMainWall * 1e3);
          toMainCpu.push_back(f.ToMainCpu * 1e3);
          loadCpu.push_back(f.LoadCpu * 1e3);
          startWall.push_back(f.StartWall * 1e3);
          startCpu.push_back(f.StartCpu * 1e3);
          jobWall.push_back(f.JobWall);
        }
      }
      if (failed) break;
      for (int side = 0; side < 3; ++side) {
        wall[side].push_back(m[side].Wall);
        cpu[side].push_back(m[side].Cpu);
        mem[side].push_back(m[side].PeakKiB / 1024.0);
        user[side].push_back(m[side].Cpu - m[side].Sys);
        sys[side].push_back(m[side].Sys);
        faults[side].push_back(m[side].MinorFaults / 1000.0);
      }
      for (int p = 0; p < 2; ++p) {
        wallRatio[p].push_back(m[0].Wall / m[p + 1].Wall);
        cpuRatio[p].push_back(m[0].Cpu / m[p + 1].Cpu);
        memRatio[p].push_back(static_cast<double>(m[0].PeakKiB) / m[p + 1].PeakKiB);
      }
      extraWall.push_back((m[0].Wall - m[1].Wall) * 1e3);
      extraCpu.push_back((m[0].Cpu - m[1].Cpu) * 1e3);
    }
    if (failed) {
      ++failures;
      continue;
    }
    char line[512];
    std::snprintf(line, sizeof line, "%-14s %-8s %7.2f %7.2f %7.1f %6.1f", c.Name, "engine", Median(wall[0]),
                  Median(cpu[0]), Median(mem[0]), load);
    lines.push_back(line);
    for (int p = 0; p < 2; ++p) {
      const TSpread w = Spread(wallRatio[p]), u = Spread(cpuRatio[p]), k = Spread(memRatio[p]);
      std::snprintf(line, sizeof line, "%-14s %-8s %7.2f %7.2f %7.1f %6s  %5.2f %5.2f %5.2f  %5.2f %5.2f %5.2f  %5.2f",
                    "", p ? "defaults" : "settings", Median(wall[p + 1]), Median(cpu[p + 1]), Median(mem[p + 1]), "",
                    w.Min, w.Median, w.Max, u.Min, u.Median, u.Max, k.Median);
      lines.push_back(line);
    }
    std::snprintf(line, sizeof line, "%-14s %7.1f %7.1f  %7.1f  %7.1f %7.1f  %7.2f  %7.0f %7.0f  %7.0f", c.Name,
                  Median(toMainWall), Median(toMainCpu), Median(loadCpu), Median(startWall), Median(startCpu),
                  Median(jobWall), Median(extraWall), Median(extraCpu), Median(extraWall) - Median(toMainWall));
    phaseLines.push_back(line);
    // The kernel's share: user and system time, minor page faults (thousands), each side's median.
    std::snprintf(
        line, sizeof line, "%-14s %7.2f %7.2f %7.2f   %7.2f %7.2f %7.2f   %7.1f %7.1f %7.1f   %5.2f %5.2f %5.2f",
        c.Name, Median(user[0]), Median(user[1]), Median(user[2]), Median(sys[0]), Median(sys[1]), Median(sys[2]),
        Median(faults[0]), Median(faults[1]), Median(faults[2]), Median(sys[0]) / std::max(Median(cpu[0]), 1e-9),
        Median(sys[1]) / std::max(Median(cpu[1]), 1e-9), Median(sys[2]) / std::max(Median(cpu[2]), 1e-9));
    kernelLines.push_back(line);
    std::printf("%s done\n", c.Name);
    std::fflush(stdout);
  }
  std::printf("\nmedians of each side; ratios engine / command per round: smallest, median, largest\n");
  std::printf("%-14s %-8s %7s %7s %7s %6s  %-17s  %-17s  %5s\n", "case", "side", "wall s", "cpu s", "MiB", "load",
              "wall x min/med/max", "cpu x min/med/max", "mem x");
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  std::printf(
      "\"settings\": the command given the job's settings; \"defaults\": the command with its own defaults for the\n"
      "job's codecs. Below 1 the engine is faster or smaller. \"load\" is the machine's load average while the case "
      "ran.\n");
  std::printf(
      "\nthe engine's phases (medians, ms; the job in s) and its cost over the command given the job's settings\n");
  std::printf("%-14s %-15s  %7s  %-15s  %7s  %-15s  %7s\n", "case", "to main wall/cpu", "libs cpu", "job start w/cpu",
              "job s", "extra wall/cpu", "w - main");
  for (const std::string& l : phaseLines) std::printf("%s\n", l.c_str());
  std::printf(
      "\"to main\": from the fork to main (loading and static constructors), the program's start and not the job's;\n"
      "\"libs\": loading the FFmpeg libraries, which the program does once at its start and the command at each of its "
      "starts;\n"
      "\"job start\": the starter on the main thread (its CPU is that thread's); \"job\": from the start to the last "
      "notice;\n"
      "\"extra\": the engine's process over the command's, per round; \"w - main\": the extra wall time less the "
      "engine's\n"
      "start to main, what a job costs in a program already running (its loading of the libraries stands against the\n"
      "command's own start).\n");
  std::printf(
      "\nthe kernel's share (medians): user and system time in s, minor page faults in thousands, system time / CPU "
      "time\n");
  std::printf("%-14s %-23s   %-23s   %-23s   %-17s\n", "case", "user s engine/set/def", "sys s engine/set/def",
              "faults k engine/set/def", "sys share e/s/d");
  for (const std::string& l : kernelLines) std::printf("%s\n", l.c_str());
  return failures ? 1 : 0;
}
