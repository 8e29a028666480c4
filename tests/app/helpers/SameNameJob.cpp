// One instance of the converter's job road in a process of its own, for the
// test of two instances that start same-named jobs at the same moment.
// argv[1] is the source. Each line on standard input ("<output>\t<0|1>",
// the queued output name and the overwrite setting) runs one MP3 job at
// once; its end goes to standard output as "<end word>\t<output>\t<why>".

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/Settings.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "tests/app/QueueProfileJob.h"

namespace {

std::mutex GMutex;
std::vector<TTerminateInfo> GNotices;

std::string Line(const String& AText) {
  std::string line = StringToFileName(AText);
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return line;
}

std::string RunJob(TFFEncoder& AEncoder, const String& ASource, const String& AOutput) {
  JobTable::ClearJobTables();
  if (!QueueProfileJob(u"MP3", ASource, AOutput)) return "Fail\t\tno profile";
  {
    std::lock_guard<std::mutex> g(GMutex);
    GNotices.clear();
  }
  TJobStarter starter(&AEncoder);
  if (!starter.StartConvert(0)) return "Fail\t" + Line(JobTable::Job(0).OutputFile) + "\t" + Line(starter.Message());
  for (;;) {
    {
      std::lock_guard<std::mutex> g(GMutex);
      if (!GNotices.empty() && GNotices.back().TaskIndex == -1) break;
    }
    CheckSynchronize(5);
  }
  std::lock_guard<std::mutex> g(GMutex);
  for (const TTerminateInfo& n : GNotices)
    if (n.TaskIndex >= 0 && !n.Finished)
      return "Fail\t" + Line(JobTable::Job(0).OutputFile) + "\t" + Line(n.ExceptionMsg);
  return "Success\t" + Line(JobTable::Job(0).OutputFile) + "\t";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (!FFLoad::Loader()->Load(AllLibraries)) return 3;
  TFFEncoder encoder;
  encoder.OnTerminate = [](TObject*, const TTerminateInfo& AInfo) {
    std::lock_guard<std::mutex> g(GMutex);
    GNotices.push_back(AInfo);
  };
  const String source = FileNameToString(argv[1]);
  std::string request;
  while (std::getline(std::cin, request)) {
    const size_t tab = request.find('\t');
    if (tab == std::string::npos) return 4;
    Settings::ConverterSettings().Overwrite = request.substr(tab + 1) == "1";
    const std::string outcome = RunJob(encoder, source, FileNameToString(request.substr(0, tab)));
    std::printf("%s\n", outcome.c_str());
    std::fflush(stdout);
  }
  encoder.OnTerminate = nullptr;
  return 0;
}
