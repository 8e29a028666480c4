/*
 * Gives tests temporary folders, whole-file reading and writing, a count of usable cores and a
 * fork that first checks that the process has a single thread. The helpers stand alone, except
 * that ForkAlone reads thread names through ReadFile.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include "core/Files.h"
#include "core/StringList.h"
#include "core/Threads.h"
#include "core/Utf.h"

namespace qvTest {

std::string SourceDir() { return QV_SOURCE_DIR; }

TTempDir::TTempDir(const char* prefix) {
  std::string tmpl = StringToUTF8(TempFolder()) + prefix + "-XXXXXX";
  // mkdtemp writes the name it chose over the XXXXXX in place, so FPath can only be set
  // afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  FPath = tmpl;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // With an error code a failed removal is not thrown, which would end the program from a
  // destructor.
  std::filesystem::remove_all(FPath, ec);
}

// A path is the system's bytes, which need not be UTF-8.
String TTempDir::File(const std::string& name) const { return FileNameToString((FPath / name).string()); }

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return CPU_COUNT(&set);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<String> LinesOf(const TStrings& list) {
  std::vector<String> out;
  for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

pid_t ForkAlone() {
  qvThreads::JoinEnded();
  const std::string self = std::to_string(::getpid());
  std::string others;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // On Linux the first thread's id equals the process id, so that thread is the one left out. A
    // call from any other thread finds itself among the others and gets -1.
    if (task.path().filename() == self) continue;
    std::string name = ReadFile(task.path() / "comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    others += " " + task.path().filename().string() + " (" + name + ")";
  }
  if (!others.empty()) {
    ADD_FAILURE() << "a child that runs on must be forked alone, but threads are running:" << others;
    return -1;
  }
  return ::fork();
}

}  // namespace qvTest
