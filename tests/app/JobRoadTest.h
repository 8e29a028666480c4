#pragma once
// A fixture that queues jobs and runs them as the main window does: the
// encoder's notices are gathered, and a run ends with the job's end word
// and, for a failure, its reason (a DVD job through its authoring).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "QueueProfileJob.h"
#include "app/DVDAuthoring.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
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
  void TearDown() override {
    // A notice still on its way does not reach the fixture's list as it goes.
    Encoder.Stop(true);
    Encoder.OnTerminate = nullptr;
    JobTable::ClearJobTables();
  }

  std::string Path(const std::string& AName) const { return (Temp.Path() / AName).string(); }

  // A name in the test's folder with the profile's output extension.
  std::string OutputPath(const String& AProfile, const std::string& ABase) const {
    return Path(ABase) + "." + S(ProfileTable::OutputExtension(ProfileTable::FindProfile(AProfile)));
  }

  // Queues row 0 with a profile's default settings, as the convert dialog
  // saves them: ASource converted to AOutput.
  Integer QueueJob(const String& AProfile, const String& ASource, const String& AOutput) {
    EXPECT_TRUE(QueueProfileJob(AProfile, ASource, AOutput)) << S(AProfile);
    return 0;
  }

  // Serves the main thread until the run's final notice; false when it has
  // not come in two minutes, the encoder then stopped: the caller's starter
  // goes next, and the job's frames must not go on through it.
  bool AwaitLastNotice() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      {
        std::lock_guard<std::mutex> g(Mutex);
        if (!Notices.empty() && Notices.back().TaskIndex == -1) return true;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        Encoder.Stop(true);
        return false;
      }
      CheckSynchronize(10);
    }
  }

  // Why the first task of the run that did not finish failed; none when
  // every task finished.
  std::optional<std::string> Failure() {
    std::lock_guard<std::mutex> g(Mutex);
    for (const TTerminateInfo& n : Notices)
      if (n.TaskIndex >= 0 && !n.Finished) return S(n.ExceptionMsg);
    return std::nullopt;
  }

  // Waits for the end of the run; true when every task finished, else
  // LastError says why a task failed (empty when the run did not end).
  bool WaitForEnd() {
    LastError.clear();
    if (!AwaitLastNotice()) return false;
    if (const auto why = Failure()) {
      LastError = *why;
      return false;
    }
    return true;
  }

  // What the run's finished task said of its source; empty when nothing.
  std::string Note() {
    std::lock_guard<std::mutex> g(Mutex);
    for (const TTerminateInfo& n : Notices)
      if (n.TaskIndex >= 0 && n.Finished) return S(n.Note);
    return std::string();
  }

  // The job's end word and its reason: for a failure why, for a success
  // what the conversion said of its source (a DVD job through its
  // authoring).
  std::pair<std::string, std::string> Run(TJobStarter& AStarter, Integer ARow) {
    Notices.clear();
    if (!AStarter.StartConvert(ARow)) return {"Fail", S(AStarter.Message())};
    if (!AwaitLastNotice()) return {"Timeout", ""};
    if (const auto why = Failure()) return {"Fail", *why};
    if (!JobTable::Record(ARow).DVDOutput()) return {"Success", Note()};
    const TDVDAuthoringResult a = DVDAuthoring::AuthorDVDJob(ARow);
    const std::string word = S(DVDAuthoring::FinishDVDAuthoring(a, JobTable::Job(ARow).OutputFile));
    return {word, word == "Fail" ? S(a.ErrorText) : Note()};
  }

  qvTest::TTempDir Temp;
  // Before the encoder, whose last notices may come while it goes.
  std::mutex Mutex;
  std::vector<TTerminateInfo> Notices;
  TFFEncoder Encoder;
  std::string LastError;
};
