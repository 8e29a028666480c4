#pragma once
// Small helpers that the test suites share.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "core/Types.h"

class TStrings;

namespace qvTest {

// A fresh folder for one test, removed with everything in it afterwards.
class TTempDir {
 public:
  explicit TTempDir(const char* prefix = "qv-test");
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The full name of a file in the folder, as the runtime takes file names.
  String File(const std::string& name) const;

 private:
  std::filesystem::path FPath;
};

// The checkout's top folder, for fixtures kept beside the tests.
std::string SourceDir();

std::string ReadFile(const std::filesystem::path& path);
// The cores this process may run on (its affinity, as a codec that chooses
// its own thread count sees them), not the machine's.
int UsableCores();
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::vector<String> LinesOf(const TStrings& list);

// fork() for a child that goes on running code (and allocating) instead of
// calling exec. Such a child is safe only when no other thread of the test
// could hold a lock of the allocator at the fork: threads that were handed
// over to be joined are joined first, and when any other thread is left the
// test fails with their names instead of forking (-1).
pid_t ForkAlone();

// Runs fn and returns the message of the exception E it raises.
template <class E>
std::string MessageOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing raised)";
}

}  // namespace qvTest
