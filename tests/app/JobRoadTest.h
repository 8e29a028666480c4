#pragma once
// A fixture that runs queued jobs as the main window does: the encoder's
// notices are gathered, and a run ends with the job's end word and, for a
// failure, its reason (a DVD job through its authoring).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "app/DVDAuthoring.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "core/Threads.h"
#include "media/FFEncoder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

class TJobRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    JobTable::ClearJobTables();
    Encoder.OnTerminate = [this](TObject*, const TTerminateInfo& AInfo) {
      std::lock_guard<std::mutex> g(Mutex);
      Notices.push_back(AInfo);
    };
  }
  void TearDown() override { JobTable::ClearJobTables(); }

  std::string Path(const std::string& AName) const { return (Temp.Path() / AName).string(); }

  std::pair<std::string, std::string> Run(TJobStarter& AStarter, Integer ARow) {
    Notices.clear();
    if (!AStarter.StartConvert(ARow)) return {"Fail", S(AStarter.Message())};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      {
        std::lock_guard<std::mutex> g(Mutex);
        if (!Notices.empty() && Notices.back().TaskIndex == -1) break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        // The caller's starter goes next: the job's frames must not go on through it.
        Encoder.Stop(true);
        return {"Timeout", ""};
      }
      CheckSynchronize(10);
    }
    for (const TTerminateInfo& n : Notices)
      if (n.TaskIndex >= 0 && !n.Finished) return {"Fail", S(n.ExceptionMsg)};
    if (!JobTable::Record(ARow).DVDOutput()) return {"Success", ""};
    const TDVDAuthoringResult a = DVDAuthoring::AuthorDVDJob(ARow);
    return {S(DVDAuthoring::FinishDVDAuthoring(a, JobTable::Job(ARow).OutputFile)), S(a.ErrorText)};
  }

  qvTest::TTempDir Temp;
  // Before the encoder, whose last notices may come while it goes.
  std::mutex Mutex;
  std::vector<TTerminateInfo> Notices;
  TFFEncoder Encoder;
};
