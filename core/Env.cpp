/*
 * Wraps the C library's environment and current-folder calls, converting text on the way in and
 * out and turning errno into the program's last error. One mutex covers the environment reads and
 * changes here and can be held from outside through qvEnv; the folder calls do not take it.
 */
#include "core/Env.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/Files.h"
#include "core/Utf.h"

namespace {

// The C library's environment is not safe against a read beside a write.
std::mutex gEnvLock;

bool ValidName(const std::string& name) {
  if (!name.empty() && name.find('=') == std::string::npos && name.find('\0') == std::string::npos) return true;
  SetLastError(EINVAL);
  return false;
}

bool Done(int rc) {
  // errno must be read before another library call can replace it.
  if (rc != 0) SetLastError(errno);
  return rc == 0;
}

}  // namespace

String GetEnvironmentVariable(const String& name) {
  const std::string n = StringToUTF8(name);
  if (!ValidName(n)) return String();
  std::lock_guard<std::mutex> g(gEnvLock);
  const char* v = getenv(n.c_str());
  // getenv returns a pointer into the environment, so the text is converted while the lock still
  // keeps writers out.
  return v ? FileNameToString(v) : String();
}

bool EnvironmentVariableExists(const String& name) {
  const std::string n = StringToUTF8(name);
  if (!ValidName(n)) return false;
  std::lock_guard<std::mutex> g(gEnvLock);
  return getenv(n.c_str()) != nullptr;
}

bool SetEnvironmentVariable(const String& name, const String& value) {
  const std::string n = StringToUTF8(name);
  const std::string v = StringToFileName(value);
  if (!ValidName(n)) return false;
  if (v.find('\0') != std::string::npos) {
    SetLastError(EINVAL);
    return false;
  }
  std::lock_guard<std::mutex> g(gEnvLock);
  return Done(setenv(n.c_str(), v.c_str(), 1));
}

bool UnsetEnvironmentVariable(const String& name) {
  const std::string n = StringToUTF8(name);
  if (!ValidName(n)) return false;
  std::lock_guard<std::mutex> g(gEnvLock);
  return Done(unsetenv(n.c_str()));
}

namespace qvEnv {
// The mutex is not recursive: a thread holding it must not call the variable functions above
// before unlocking.
void LockEnvironment() { gEnvLock.lock(); }
void UnlockEnvironment() { gEnvLock.unlock(); }
}  // namespace qvEnv

String GetCurrentDir() {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return FileNameToString(buf.c_str());
    if (errno != ERANGE) {
      SetLastError(errno);
      return String();
    }
    // A path of 600 bytes takes three tries: 256, 512 and 1024.
    buf.resize(buf.size() * 2);
  }
}

bool SetCurrentDir(const String& folder) {
  const std::string f = StringToFileName(folder);
  if (f.empty() || f.find('\0') != std::string::npos) {
    SetLastError(ENOENT);
    return false;
  }
  return Done(chdir(f.c_str()));
}
