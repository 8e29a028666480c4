// Memory the job road keeps after a batch: a short generated clip (640x360,
// 2 s, H.264 and AAC) converted to MKV again and again through the job road
// as the main window runs it (a job record, the job starter, the encoder on
// its worker thread), one job after the other in this process. The program
// prints the resident memory before the first job, the peak, and what stays
// resident after the batch, for batches of growing size.
//
// bench_job_memory [folder] [jobs per batch] [batches]   (defaults /tmp/qv-memory-bench, 30, 3)

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"

namespace {

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* AKey) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(AKey) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  return 0;
}

int RunCommand(const std::vector<std::string>& AArgs) {
  std::vector<char*> argv;
  for (const std::string& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

Integer QueueJob(const std::string& AClip, const std::string& AOutput) {
  const String profile = u"MKV";
  const Integer index = ProfileTable::FindProfile(profile);
  TGridRows grid;
  ProfileGrid::ParseProfileToGrid(grid, profile);
  ProfileGrid::SetChannelItems(grid, profile);
  TJobDialogFields fields;
  fields.ComboBoxText = profile;
  JobTable::SaveGridToJob(grid, 0, index, &fields);
  ListviewItemsInfo& job = JobTable::Job(0);
  job.SourceFile = UTF8ToString(AClip);
  job.OutputFile = UTF8ToString(AOutput);
  TJobRecord& record = JobTable::Record(0);
  record.Kind = TJobKind::Convert;
  record.Source = job.SourceFile;
  // The output as the dialogs name it: the profile.
  record.Output = profile;
  record.Target = job.OutputFile;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp/qv-memory-bench";
  const int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  const int batches = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  RunCommand({"mkdir", "-p", dir});
  const std::string clip = dir + "/clip.mp4";
  if (RunCommand({"ffmpeg",  "-v",       "error",    "-y",
                  "-f",      "lavfi",    "-i",       "testsrc2=size=640x360:rate=30",
                  "-f",      "lavfi",    "-i",       "sine=frequency=440:sample_rate=48000",
                  "-t",      "2",        "-c:v",     "libx264",
                  "-preset", "veryfast", "-pix_fmt", "yuv420p",
                  "-c:a",    "aac",      "-ac",      "2",
                  clip}) != 0) {
    std::fprintf(stderr, "the ffmpeg command is needed to make the clip\n");
    return 1;
  }
  SetMainThread();
  if (!FFLoad::Loader()->Load(AllLibraries)) return 2;
  FFLog::FFLogger()->SetLogLevel(llError);
  Settings::ConverterSettings().Overwrite = true;
  TFFEncoder encoder;
  std::mutex mutex;
  bool allEnded = false;
  bool failed = false;
  encoder.OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) {
    std::lock_guard<std::mutex> g(mutex);
    if (AInfo.TaskIndex == -1)
      allEnded = true;
    else if (!AInfo.Finished)
      failed = true;
  };
  TJobStarter starter(&encoder);
  const double idle = StatusMiB("VmRSS");
  std::printf("clip %s: 640x360, 2 s; MKV jobs one after the other\n", clip.c_str());
  std::printf("resident before the first job: %.1f MiB\n", idle);
  std::printf("%8s %12s %12s %14s\n", "jobs", "peak MiB", "after MiB", "after - idle");
  int done = 0;
  for (int b = 0; b < batches; ++b) {
    for (int j = 0; j < jobs; ++j) {
      const Integer record = QueueJob(clip, dir + "/out-" + std::to_string(j % 4) + ".mkv");
      {
        std::lock_guard<std::mutex> g(mutex);
        allEnded = false;
      }
      if (!starter.StartConvert(record)) {
        std::fprintf(stderr, "job %d: %s\n", done, StringToUTF8(starter.Message()).c_str());
        return 3;
      }
      for (;;) {
        {
          std::lock_guard<std::mutex> g(mutex);
          if (allEnded) break;
        }
        CheckSynchronize(10);
      }
      if (failed) {
        std::fprintf(stderr, "job %d failed\n", done);
        return 4;
      }
      ++done;
    }
    // what the main window's loop would run meanwhile
    for (int i = 0; i < 20; ++i) CheckSynchronize(10);
    const double after = StatusMiB("VmRSS");
    std::printf("%8d %12.1f %12.1f %14.1f\n", done, StatusMiB("VmHWM"), after, after - idle);
    std::fflush(stdout);
  }
  return 0;
}
