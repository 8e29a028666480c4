// The system's version: one fixed answer that tests may change.

#include <algorithm>
#include <cstring>

#include "platform/wm/WmState.h"

namespace {
qvWm::TSystemVersion& Version() {
  static qvWm::TSystemVersion v;
  return v;
}
}  // namespace

namespace qvWm {
void SetSystemVersion(const TSystemVersion& version) { Version() = version; }
TSystemVersion SystemVersion() { return Version(); }
}  // namespace qvWm

BOOL GetVersionEx(OSVERSIONINFOW* info) {
  if (!info) return FALSE;
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) return FALSE;
  const qvWm::TSystemVersion& v = Version();
  info->dwMajorVersion = v.Major;
  info->dwMinorVersion = v.Minor;
  info->dwBuildNumber = v.Build;
  info->dwPlatformId = v.Platform;
  const size_t n = std::min<size_t>(v.ServicePack.size(), 127);
  std::memcpy(info->szCSDVersion, v.ServicePack.data(), n * sizeof(char16_t));
  info->szCSDVersion[n] = 0;
  if (size == sizeof(OSVERSIONINFOEXW)) {
    auto* ex = static_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = v.ServicePack.empty() ? 0 : 1;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x100;  // single user
    ex->wProductType = 1;    // workstation
    ex->wReserved = 0;
  }
  return TRUE;
}

DWORD GetVersion() {
  const qvWm::TSystemVersion& v = Version();
  // the build in the high word, with its top bit set outside the NT family
  DWORD high = v.Build & 0x7FFF;
  if (v.Platform != VER_PLATFORM_WIN32_NT) high |= 0x8000;
  return (high << 16) | ((v.Minor & 0xFF) << 8) | (v.Major & 0xFF);
}

BOOL IsWow64Process(void*, BOOL* wow64) {
  if (!wow64) return FALSE;
  *wow64 = Version().Wow64 ? TRUE : FALSE;
  return TRUE;
}
