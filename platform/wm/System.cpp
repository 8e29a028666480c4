// The system's version: one fixed answer that tests may change.

#include <algorithm>
#include <cstring>

#include "core/DynLib.h"
#include "core/Locale.h"
#include "platform/SysVersion.h"
#include "platform/WinCtrl.h"
#include "platform/wm/WmState.h"

namespace {
// Holds the one version record, built on first use. SetSystemVersion and ResetSystemParameters
// assign to it through this reference, so the version queries below see a change at once.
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
  // The caller must fill in dwOSVersionInfoSize first: it tells which of the two records the
  // pointer leads to. Another size fails before a field is written.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) return FALSE;
  const qvWm::TSystemVersion& v = Version();
  info->dwMajorVersion = v.Major;
  info->dwMinorVersion = v.Minor;
  info->dwBuildNumber = v.Build;
  info->dwPlatformId = v.Platform;
  // The service pack text is cut to 127 characters so that the terminating zero still fits in the
  // 128-character field.
  const size_t n = std::min<size_t>(v.ServicePack.size(), 127);
  std::memcpy(info->szCSDVersion, v.ServicePack.data(), n * sizeof(char16_t));
  info->szCSDVersion[n] = 0;
  if (size == sizeof(OSVERSIONINFOEXW)) {
    // Valid only after the size check, since a caller with the short record has no storage behind
    // these fields. The major number is 1 for a non-empty service pack text; it is not parsed from
    // the text.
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
  // Major in the low byte, minor in the next one. With 6, 1 and build 7601 (0x1DB1) on the NT
  // family the result is 0x1DB10106; outside it the high word becomes 0x9DB1.
  return (high << 16) | ((v.Minor & 0xFF) << 8) | (v.Major & 0xFF);
}

DWORD Win32MajorVersion() { return Version().Major; }

BOOL IsWow64Process(void*, BOOL* wow64) {
  if (!wow64) return FALSE;
  *wow64 = Version().Wow64 ? TRUE : FALSE;
  return TRUE;
}

// Windows are never scaled here, so declaring awareness changes nothing.
BOOL SetProcessDPIAware() { return TRUE; }

// The locale's calendar information in the kernel's calling form: the
// characters written with their terminating zero (2 for a number), the size
// needed when the buffer length is 0, and 0 on failure or a short buffer.
int GetCalendarInfoW(LCID locale, CALID calendar, CALTYPE type, char16_t* data, int length, DWORD* value) {
  String text;
  Cardinal number = 0;
  if (!GetCalendarInfo(locale, calendar, type, text, &number)) return 0;
  if (type & CAL_RETURN_NUMBER) {
    if (!value) return 0;
    *value = number;
    return 2;
  }
  // The count includes the zero: for a three-character text it is 4, so a length of 0 returns 4, a
  // length of 3 returns 0, and a length of 4 copies the text and returns 4.
  const int needed = static_cast<int>(text.size()) + 1;
  if (length == 0) return needed;
  if (!data || length < needed) return 0;
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = 0;
  return needed;
}

namespace qvWm {
// Publishes the program's own functions under the system module names. The cast to void* drops the
// signature, so whoever calls through such an address must cast it back to exactly the declared
// type.
void RegisterModules() {
  qvDynLib::RegisterBuiltinModule(
      u"user32.dll", {{"SetProcessDPIAware", 0, reinterpret_cast<void*>(&SetProcessDPIAware)},
                      {"LoadMenuW", 0, reinterpret_cast<void*>(&LoadMenuW)},
                      {"UpdateLayeredWindow", 0, reinterpret_cast<void*>(&UpdateLayeredWindow)},
                      {"SetLayeredWindowAttributes", 0, reinterpret_cast<void*>(&SetLayeredWindowAttributes)},
                      {"AnimateWindow", 0, reinterpret_cast<void*>(&AnimateWindow)},
                      {"GetScrollBarInfo", 0, reinterpret_cast<void*>(&GetScrollBarInfo)}});
  qvDynLib::RegisterBuiltinModule(u"kernel32.dll",
                                  {{"GetCalendarInfoW", 0, reinterpret_cast<void*>(&GetCalendarInfoW)}});
}
}  // namespace qvWm

namespace {
LOGFONTW UiFont(LONG weight = 400) {
  LOGFONTW f{};
  // 9 * 96 / 72 = 12; the minus sign asks for the character height rather than the cell height.
  f.lfHeight = -12;  // 9 points at 96 DPI
  f.lfWeight = weight;
  f.lfCharSet = 1;  // DEFAULT_CHARSET
  const char16_t face[] = u"Segoe UI";
  // sizeof counts the terminating zero, so the name arrives ended.
  std::memcpy(f.lfFaceName, face, sizeof(face));
  return f;
}

// Builds the metrics afresh from GetSystemMetrics, so until a caller stores its own record a query
// follows the current system metrics.
NONCLIENTMETRICSW DefaultNcMetrics() {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  m.iBorderWidth = 1;
  m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  m.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  m.lfCaptionFont = UiFont();
  m.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
  m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
  m.lfSmCaptionFont = UiFont();
  m.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
  m.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
  m.lfMenuFont = UiFont();
  m.lfStatusFont = UiFont();
  m.lfMessageFont = UiFont();
  m.iPaddedBorderWidth = 0;
  return m;
}

// gNcMetrics counts only while this is true. SPI_SETNONCLIENTMETRICS sets it after storing the
// record, and ResetSystemParameters only has to clear it to bring the defaults back.
bool gHasNcMetrics = false;
NONCLIENTMETRICSW gNcMetrics;

void Changed(UINT action, UINT winIni) {
  if (winIni & SPIF_SENDCHANGE) qvWm::NotifySettingChange(action, u"");
}
}  // namespace

namespace qvWm {
BOOL MoreSystemParameters(UINT action, UINT, void* pv, UINT winIni) {
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pv);
      // the record without the padded border (older callers) is accepted too
      if (!m || (m->cbSize != sizeof(NONCLIENTMETRICSW) && m->cbSize != sizeof(NONCLIENTMETRICSW) - sizeof(int)))
        return FALSE;
      // Kept aside because the copy overwrites cbSize with the full size. For the shorter record
      // only that many bytes are copied, which leaves out the trailing iPaddedBorderWidth.
      const UINT size = m->cbSize;
      const NONCLIENTMETRICSW src = gHasNcMetrics ? gNcMetrics : DefaultNcMetrics();
      std::memcpy(m, &src, size);
      m->cbSize = size;
      return TRUE;
    }
    case SPI_SETNONCLIENTMETRICS: {
      auto* m = static_cast<const NONCLIENTMETRICSW*>(pv);
      // Setting takes the full record only, as the whole of it is stored.
      if (!m || m->cbSize != sizeof(NONCLIENTMETRICSW)) return FALSE;
      gNcMetrics = *m;
      gHasNcMetrics = true;
      Changed(action, winIni);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pv) return FALSE;
      *static_cast<LOGFONTW*>(pv) = UiFont();
      return TRUE;
    case SPI_GETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(pv);
      if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      a->iMinAnimate = 0;
      return TRUE;
    }
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETHOTTRACKING:
    case SPI_GETUIEFFECTS:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = TRUE;
      return TRUE;
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETCLIENTAREAANIMATION:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = FALSE;
      return TRUE;
    default: return FALSE;
  }
}

void ResetSystemParameters() {
  gHasNcMetrics = false;
  Version() = TSystemVersion();
}

void NotifySysColorChange() { BroadcastNotice(WM_SYSCOLORCHANGE, 0, 0); }
}  // namespace qvWm
