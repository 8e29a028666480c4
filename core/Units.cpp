#include "core/Units.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "core/Registry.h"
#include "core/ScopeGuard.h"
#include "core/StartTrace.h"
#include "core/Threads.h"

bool IsLibrary = false;
TUnitProc InitProc;

namespace {

struct TUnit {
  String Name;
  TUnitProc Initialization;
  TUnitProc Finalization;
  bool Initialized = false;
};

// The runtime's own unit comes first, so it ends last: once every other
// unit has stopped its workers, calls still handed to the main thread run
// and later ones are refused instead of waiting for ever.
std::vector<TUnit> CoreUnits() {
  return {{u"Threads", nullptr, [] { StopSynchronize(); }, false}};
}

std::vector<TUnit>& Units() {
  static std::vector<TUnit> units = CoreUnits();
  return units;
}

bool gInitialized = false;
bool gRunning = false;  // inside InitializeUnits
bool gMainThreadSet = false;

void FinalizeAll(std::exception_ptr& first) {
  auto& units = Units();
  for (size_t i = units.size(); i-- > 0;) {
    if (!units[i].Initialized) continue;
    units[i].Initialized = false;
    // Copied: a finalisation may register units and move the list.
    const TUnitProc fin = units[i].Finalization;
    try {
      fin();
    } catch (...) {
      // Every unit is finalised; the first failure is reported once all have run.
      if (!first) first = std::current_exception();
    }
  }
}

}  // namespace

bool RegisterUnit(const String& name, const TUnitProc& initialization, const TUnitProc& finalization) {
  for (const TUnit& u : Units())
    if (u.Name == name) return false;
  Units().push_back({name, initialization, finalization, false});
  if (gInitialized && !gRunning) InitializeUnits();
  return true;
}

void InitializeUnits() {
  if (!gMainThreadSet) {
    SetMainThread();
    gMainThreadSet = true;
  }
  gInitialized = true;
  gRunning = true;
  auto& units = Units();
  // By index: an initialisation may register further units, which run next.
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i].Initialized) continue;
    const TUnitProc init = units[i].Initialization;
    {
      auto undo = ScopeFail([&] {
        gInitialized = false;
        gRunning = false;
        std::exception_ptr ignored;
        FinalizeAll(ignored);
      });
      init();
    }
    units[i].Initialized = true;
  }
  gRunning = false;
  qvStartTrace::Mark("units");
}

void FinalizeUnits() {
  gInitialized = false;
  std::exception_ptr first;
  FinalizeAll(first);
  if (first) std::rethrow_exception(first);
}

bool UnitsInitialized() { return gInitialized; }

void EndProgram(int status) {
  qvRegistry::Flush();
  // No thread may be tearing itself down when the leak check runs.
  qvThreads::JoinEnded();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The leak check would have run at exit; memory the long-lived objects
  // still hold is reachable from them and is not reported.
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

namespace qvUnits {
void Clear() {
  Units() = CoreUnits();
  gInitialized = false;
  gRunning = false;
}
}  // namespace qvUnits
