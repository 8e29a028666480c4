/*
 * Keeps one theme handle per kind of themed element, opened on first request and reused until the
 * theme or the system colours change. A utility window receives the change messages; its procedure
 * closes the handles, reads again whether visual styles are active and then calls the registered
 * notificators. The handle table, the active flag and the notificator list are shared by the
 * functions here. Finalize must run while the theme library is still loaded, because the handles
 * are closed through it.
 */
#include "ui/skins/zqThemeManager.h"

#include <memory>
#include <vector>

#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {
const TPropInfo ThemeChangedNotificatorProps[] = {
    QV_PROP_EVENT(TzqThemeChangedNotificator, OnThemeChanged),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqThemeChangedNotificator, TObject, ThemeChangedNotificatorProps)

namespace zqThemeManager {

// Indexed by TzqThemedObjectType, so the order must follow the enum: totEdit is 3 and picks
// "Edit".
const char16_t* const ThemeClassNames[ThemedObjectTypeCount] = {
    u"Button",     u"Clock",      u"ComboBox", u"Edit",     u"ExplorerBar", u"Header",    u"ListBox",
    u"ListView",   u"Menu",       u"Page",     u"Progress", u"Rebar",       u"ScrollBar", u"Spin",
    u"StartPanel", u"Status",     u"Tab",      u"TaskBand", u"TaskBar",     u"ToolBar",   u"ToolTip",
    u"TrackBar",   u"TrayNotify", u"TreeView", u"Window"};

namespace {

TzqThemeData gThemes[ThemedObjectTypeCount];
bool gVisualStylesActive = false;
HWND gReceiver = nullptr;
std::unique_ptr<std::vector<TzqThemeChangedNotificator*>> gNotificators;

void NotifyListeners() {
  if (!gNotificators) return;
  // A listener may free itself or others; never run past the list's end.
  const size_t count = gNotificators->size();
  // The count taken beforehand keeps listeners appended during the pass from extending it.
  for (size_t i = 0; i < count && i < gNotificators->size(); ++i) (*gNotificators)[i]->ThemeChanged();
}

LRESULT ReceiverProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) {
  if (AMsg != WM_THEMECHANGED && AMsg != WM_SYSCOLORCHANGE) return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
  try {
    // The handles belong to the old theme. Their class lists are kept, so the next GetThemeHandle
    // reopens the same classes.
    CloseAllThemeHandles();
    DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    // Must be read again before the listeners run, since their requests for handles depend on this
    // flag.
    gVisualStylesActive = zqUxTheme::CallIsThemeActive();
    NotifyListeners();
  } catch (...) {
    // A window procedure: a failure is reported, it must not leave the message loop.
    if (Application) Application->HandleException(std::current_exception());
  }
  return 0;
}

void Initialize() {
  if (!zqUxTheme::IsUxThemeModuleLoaded()) return;
  gVisualStylesActive = zqUxTheme::CallIsThemeActive();
  gReceiver = qvWm::AllocateUtilityWindow(&ReceiverProc);
  // During RebindThemeModules the list still exists with its live notificators and must not be
  // replaced.
  if (!gNotificators) gNotificators = std::make_unique<std::vector<TzqThemeChangedNotificator*>>();
}

void Finalize(bool AKeepNotificators) {
  if (gReceiver) qvWm::DeallocateUtilityWindow(gReceiver);
  gReceiver = nullptr;
  gVisualStylesActive = false;
  // Handles can be closed only through the loaded library; the entries are cleared below either
  // way.
  if (zqUxTheme::IsUxThemeModuleLoaded()) {
    for (TzqThemeData& d : gThemes)
      if (d.Handle) zqUxTheme::CallCloseThemeData(d.Handle);
  }
  for (TzqThemeData& d : gThemes) d = TzqThemeData();
  if (!AKeepNotificators) gNotificators.reset();
}

bool LibraryReady() { return gVisualStylesActive && zqUxTheme::IsUxThemeModuleLoaded(); }

}  // namespace

bool VisualStylesActive() { return gVisualStylesActive; }

HTHEME GetThemeHandle(TzqThemedObjectType AType, const char16_t* AClassList) {
  // The empty set makes this a test of the flag and the library alone, so it does not call back
  // into GetThemeHandle.
  if (!AreVisualStylesAvailable()) return nullptr;
  TzqThemeData& d = gThemes[AType];
  if (d.Handle) {
    if (!AClassList || AnsiUpperCase(AClassList) == AnsiUpperCase(d.ClassList)) return d.Handle;
    CloseThemeHandle(AType);
  }
  // Without a requested list, one kept by CloseAllThemeHandles wins over the default name.
  const String classList = AClassList             ? String(AClassList)
                           : !d.ClassList.empty() ? d.ClassList
                                                  : String(ThemeClassNames[AType]);
  d.Handle = zqUxTheme::CallOpenThemeData(nullptr, classList.c_str());
  // A failed open leaves the entry empty, so the next request tries again.
  d.ClassList = d.Handle ? classList : String();
  return d.Handle;
}

bool AreVisualStylesAvailable(const TzqThemedObjectTypes& ANeeded) {
  if (!LibraryReady()) return false;
  bool result = true;
  for (int t = 0; t < ThemedObjectTypeCount && result; ++t) {
    const auto type = static_cast<TzqThemedObjectType>(t);
    // The test opens the handle and leaves it cached; the first failure ends the loop.
    if (ANeeded.Contains(type)) result = GetThemeHandle(type) != nullptr;
  }
  return result;
}

bool IsThemedObjectTypeAvailable(TzqThemedObjectType AType) {
  return LibraryReady() && GetThemeHandle(AType) != nullptr;
}

void CloseThemeHandle(TzqThemedObjectType AType) {
  if (!AreVisualStylesAvailable()) return;
  TzqThemeData& d = gThemes[AType];
  if (d.Handle) zqUxTheme::CallCloseThemeData(d.Handle);
  d = TzqThemeData();
}

void CloseAllThemeHandles() {
  if (!zqUxTheme::IsUxThemeModuleLoaded()) return;
  for (TzqThemeData& d : gThemes) {
    if (d.Handle) zqUxTheme::CallCloseThemeData(d.Handle);
    d.Handle = nullptr;
  }
}

TzqThemeData ThemeData(TzqThemedObjectType AType) { return gThemes[AType]; }

void RebindThemeModules() {
  // The old handles must be closed first, because loading begins by unloading the module that
  // issued them.
  Finalize(true);
  zqUxTheme::LoadUxThemeModule();
  cxDWMApi::LoadDwmApi();
  Initialize();
}

void RegisterUnit() {
  zqUxTheme::RegisterUnit();
  ::RegisterUnit(u"zqThemeManager", &Initialize, [] { Finalize(false); });
  cxDWMApi::RegisterUnit();
}

namespace {

void AddNotificator(TzqThemeChangedNotificator* ANotificator) {
  if (zqUxTheme::IsUxThemeModuleLoaded() && gNotificators) gNotificators->push_back(ANotificator);
}

void RemoveNotificator(TzqThemeChangedNotificator* ANotificator) {
  // Finalize(false) drops the list, and a notificator may be destroyed later than that.
  if (!gNotificators) return;
  auto& list = *gNotificators;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == ANotificator) {
      list.erase(list.begin() + Integer(i));
      return;
    }
}

}  // namespace

}  // namespace zqThemeManager

TzqThemeChangedNotificator::TzqThemeChangedNotificator() { zqThemeManager::AddNotificator(this); }

TzqThemeChangedNotificator::~TzqThemeChangedNotificator() { zqThemeManager::RemoveNotificator(this); }

void TzqThemeChangedNotificator::ThemeChanged() {
  if (FOnThemeChanged) FOnThemeChanged();
}
