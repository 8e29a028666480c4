/*
 * Runs the job of one list row on an encoder of its own and blocks until the notice that ends the
 * whole job has come, then turns the collected task notices into a result text.
 */
#include "JobDialogFixture.h"

#include <chrono>
#include <mutex>

#include "app/JobStarter.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"

namespace qvTest {

std::string RunDialogJob(Integer ARow, TListView* AList) {
  const Integer record = StrToInt(AList->Items()->Item(ARow)->SubItems()->Strings(7));
  TFFEncoder encoder;
  std::mutex mutex;
  std::vector<TTerminateInfo> notices;
  encoder.OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) {
    std::lock_guard<std::mutex> g(mutex);
    notices.push_back(AInfo);
  };
  TJobStarter starter(&encoder);
  if (!starter.StartConvert(record)) return StringToUTF8(starter.Message());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(mutex);
      // Notices from 0 up belong to single tasks, so a failed task does not end the wait; failures
      // are looked for after it.
      if (!notices.empty() && notices.back().TaskIndex == -1) break;
    }
    if (std::chrono::steady_clock::now() > deadline) return "the job did not end";
    // Serves the calls handed to this thread, each turn without holding the lock that the handler
    // takes.
    CheckSynchronize(10);
  }
  std::lock_guard<std::mutex> g(mutex);
  for (const TTerminateInfo& n : notices)
    if (n.TaskIndex >= 0 && !n.Finished) return "the job failed: " + StringToUTF8(n.ExceptionMsg);
  return std::string();
}

}  // namespace qvTest
