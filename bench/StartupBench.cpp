// The program's start against a trivial X client (xmessage), both started on
// a private Xvfb without a window manager, in interleaved rounds. A side is
// painted when the screen has changed for the last time before it stays
// still for a while: the X server's damage reports on the root window show
// every pixel either client draws, so both are timed the same way, from the
// fork before exec to that last change. The program also writes the marks
// of its own phases (loading, static constructors, the display, the units,
// each form, the main window shown, each present) to a pipe named by
// QV_START_TRACE; the benchmark prints each phase's min / median / max,
// and the per-round ratio program / xmessage. CPU time and peak memory are
// the child's own (wait4). Wall times are only as steady as the machine is
// quiet; the CPU times and the ratio of one run are steadier.
//
// bench_startup [rounds] [program]   (defaults 15, the program built beside)

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The screen must stay still this long after a side's last change.
constexpr double kQuietMs = 1200;
// A side that has not painted by then is reported as failed.
constexpr double kGiveUpMs = 20000;
constexpr int kTraceFd = 9;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct TRun {
  bool Ok = false;
  double Mapped = 0;   // first window of the side mapped, ms after the fork
  double Painted = 0;  // last change of the screen, ms after the fork
  double CpuMs = 0;
  double PeakMiB = 0;
  std::vector<std::pair<std::string, double>> Marks;  // phase, ms after the fork
};

class TServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    FName = ":" + number;
    FDisplay = XOpenDisplay(FName.c_str());
    if (!FDisplay) return false;
    int error = 0;
    if (!XDamageQueryExtension(FDisplay, &FDamageEvent, &error)) return false;
    FDamage = XDamageCreate(FDisplay, DefaultRootWindow(FDisplay), XDamageReportNonEmpty);
    XSelectInput(FDisplay, DefaultRootWindow(FDisplay), SubstructureNotifyMask);
    Settle();
    return true;
  }
  ~TServer() {
    if (FDisplay) XCloseDisplay(FDisplay);
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  const std::string& Name() const { return FName; }

  // Forgets what was drawn so far.
  void Settle() {
    XSync(FDisplay, False);
    while (XPending(FDisplay)) {
      XEvent ev;
      XNextEvent(FDisplay, &ev);
    }
    XDamageSubtract(FDisplay, FDamage, None, None);
    XSync(FDisplay, False);
  }

  // Runs one side until the screen is still, then ends it.
  TRun Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool traced) {
    TRun run;
    Settle();
    int trace[2] = {-1, -1};
    if (traced && pipe2(trace, O_CLOEXEC) != 0) return run;
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
      if (traced) dup2(trace[1], kTraceFd);  // the copy is not closed on exec
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      std::vector<char*> args, vars;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
      vars.push_back(nullptr);
      execvpe(args[0], args.data(), vars.data());
      _exit(127);
    }
    if (traced) {
      close(trace[1]);
      fcntl(trace[0], F_SETFL, O_NONBLOCK);
    }
    std::string traceText;
    auto readTrace = [&] {
      char buf[4096];
      ssize_t n;
      while (traced && (n = read(trace[0], buf, sizeof buf)) > 0) traceText.append(buf, size_t(n));
    };
    double last = 0;
    bool exited = false;
    rusage use{};
    for (;;) {
      const double now = NowMs();
      if (last > 0 && now - start - last >= kQuietMs) break;
      if (now - start > kGiveUpMs) break;
      if (wait4(pid, nullptr, WNOHANG, &use) == pid) {  // it ended by itself: a failed start
        exited = true;
        break;
      }
      pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
      poll(&p, 1, 20);
      readTrace();
      while (XPending(FDisplay)) {
        XEvent ev;
        XNextEvent(FDisplay, &ev);
        const double at = NowMs() - start;
        if (ev.type == FDamageEvent + XDamageNotify) {
          last = at;
          XDamageSubtract(FDisplay, FDamage, None, None);
        } else if (ev.type == MapNotify && run.Mapped == 0) {
          run.Mapped = at;
        }
      }
    }
    if (!exited) {
      kill(pid, SIGKILL);
      wait4(pid, nullptr, 0, &use);
    }
    readTrace();
    if (traced) close(trace[0]);
    run.Ok = !exited && last > 0;
    run.Painted = last;
    run.CpuMs = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    run.PeakMiB = double(use.ru_maxrss) / 1024.0;
    // the marks are in microseconds of the same clock
    size_t at = 0;
    while (at < traceText.size()) {
      const size_t end = traceText.find('\n', at);
      if (end == std::string::npos) break;
      const std::string line = traceText.substr(at, end - at);
      at = end + 1;
      const size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      const double us = std::strtod(line.c_str() + space + 1, nullptr);
      run.Marks.push_back({line.substr(0, space), us / 1e3 - start});
    }
    // its windows going away draw on the root window too
    usleep(150000);
    Settle();
    return run;
  }

 private:
  pid_t FPid = -1;
  std::string FName;
  Display* FDisplay = nullptr;
  int FDamageEvent = 0;
  Damage FDamage = 0;
};

struct TStats {
  double Min = 0, Median = 0, Max = 0;
};

TStats Stats(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

void PrintRow(const char* name, const std::vector<double>& v, const char* unit = "ms") {
  const TStats s = Stats(v);
  std::printf("  %-36s %9.1f %9.1f %9.1f  %s\n", name, s.Min, s.Median, s.Max, unit);
}

// The phases between the program's marks: each ends at its mark.
struct TPhase {
  std::string Name;
  std::vector<double> Ms;
};

std::vector<std::pair<std::string, double>> Phases(const TRun& r) {
  // Of the presents only the first and the last before the screen stays
  // still are phases; marks after that are work the user does not wait for.
  int lastPresent = -1;
  for (int i = 0; i < int(r.Marks.size()); ++i)
    if (r.Marks[i].first == "present" && r.Marks[i].second <= r.Painted + 1) lastPresent = i;
  std::vector<std::pair<std::string, double>> out;
  double before = 0, beforeChange = 0;
  int form = 0;
  bool presented = false;
  for (int i = 0; i < int(r.Marks.size()); ++i) {
    const auto& [mark, at] = r.Marks[i];
    std::string name = mark;
    if (mark == "present") {
      if (!presented)
        name = "first present";
      else if (i == lastPresent)
        name = "to last present";
      else
        continue;
      presented = true;
    } else if (mark == "loaded") {
      name = "exec to first constructor";
    } else if (mark == "main") {
      name = "static constructors";
    } else if (mark == "display") {
      name = "X display opened";
    } else if (mark == "units") {
      name = "units initialised";
    } else if (mark == "form") {
      name = "form " + std::to_string(++form) + " created";
    } else if (mark == "shown") {
      name = "main window shown";
    }
    if (at > r.Painted + 1) name += " (after painted)";
    out.push_back({name, at - before});
    before = at;
    if (at <= r.Painted + 1) beforeChange = at;
  }
  out.push_back({"to last change on screen", r.Painted - beforeChange});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::string program;
  if (argc > 2)
    program = argv[2];
  else
    program = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "quenvar").string();
  if (!fs::exists(program)) {
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return 1;
  }
  TServer server;
  if (!server.Start()) {
    std::fprintf(stderr, "Xvfb with the DAMAGE extension could not be started\n");
    return 1;
  }
  // a fresh settings folder: every round starts as the first start would
  const fs::path home = fs::temp_directory_path() / ("qv-startup-bench-" + std::to_string(getpid()));
  fs::create_directories(home / "config");
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {"DISPLAY=" + server.Name(), "HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + (home / "config").string(),
                                  "PATH=" + std::string(path ? path : "/usr/bin:/bin"), "LANG=C.UTF-8"};
  std::vector<std::string> programEnv = env;
  programEnv.push_back("QV_START_TRACE=" + std::to_string(kTraceFd));

  std::printf("program: %s\ndisplay: Xvfb %s, no window manager; %d interleaved rounds\n", program.c_str(),
              server.Name().c_str(), rounds);
  double load[3] = {};
  if (getloadavg(load, 3) > 0) std::printf("load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::vector<TRun> trivial, ours;
  for (int r = 0; r < rounds; ++r) {
    auto runTrivial = [&] { trivial.push_back(server.Run({"xmessage", "Quenvar"}, env, false)); };
    auto runOurs = [&] { ours.push_back(server.Run({program}, programEnv, true)); };
    if (r % 2) {
      runOurs();
      runTrivial();
    } else {
      runTrivial();
      runOurs();
    }
    std::printf("round %2d: xmessage %s %7.1f ms   quenvar %s %7.1f ms\n", r + 1, trivial.back().Ok ? "  " : "!!",
                trivial.back().Painted, ours.back().Ok ? "  " : "!!", ours.back().Painted);
    std::fflush(stdout);
  }
  if (getloadavg(load, 3) > 0) std::printf("load average at the end:   %.2f %.2f %.2f\n", load[0], load[1], load[2]);

  std::printf("\n  %-36s %9s %9s %9s\n", "", "min", "median", "max");
  std::printf("xmessage\n");
  std::vector<double> v;
  auto column = [&](const std::vector<TRun>& runs, double TRun::*field) {
    v.clear();
    for (const auto& r : runs)
      if (r.Ok) v.push_back(r.*field);
    return v;
  };
  PrintRow("first window mapped", column(trivial, &TRun::Mapped));
  PrintRow("painted", column(trivial, &TRun::Painted));
  PrintRow("CPU", column(trivial, &TRun::CpuMs));
  PrintRow("peak memory", column(trivial, &TRun::PeakMiB), "MiB");

  std::printf("quenvar, phase by phase\n");
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> phases;
  for (const auto& r : ours) {
    if (!r.Ok) continue;
    for (const auto& [name, ms] : Phases(r)) {
      if (!phases.count(name)) order.push_back(name);
      phases[name].push_back(ms);
    }
  }
  for (const auto& name : order) PrintRow(name.c_str(), phases[name]);
  std::printf("quenvar\n");
  PrintRow("first window mapped", column(ours, &TRun::Mapped));
  PrintRow("painted", column(ours, &TRun::Painted));
  PrintRow("CPU", column(ours, &TRun::CpuMs));
  PrintRow("peak memory", column(ours, &TRun::PeakMiB), "MiB");

  std::vector<double> ratio, cpuRatio;
  for (size_t i = 0; i < ours.size() && i < trivial.size(); ++i)
    if (ours[i].Ok && trivial[i].Ok && trivial[i].Painted > 0) {
      ratio.push_back(ours[i].Painted / trivial[i].Painted);
      if (trivial[i].CpuMs > 0) cpuRatio.push_back(ours[i].CpuMs / trivial[i].CpuMs);
    }
  std::printf("per round, quenvar / xmessage\n");
  PrintRow("painted", ratio, "x");
  PrintRow("CPU", cpuRatio, "x");
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return 0;
}
