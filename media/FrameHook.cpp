#include "media/FrameHook.h"

#include <new>
#include <string>
#include <vector>

#include "core/DynLib.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFLog.h"

namespace FrameHook {

namespace {

constexpr int LogError = 16;

struct TLoadedHook {
  std::string Name;
  HMODULE Handle;
};

// Plug-in libraries stay loaded until the process ends.
struct THookLibraries {
  TCriticalSection Lock;
  std::vector<TLoadedHook> List;
};

THookLibraries& Libraries() {
  static THookLibraries libs;
  return libs;
}

HMODULE LibraryOf(const char* AName) {
  THookLibraries& libs = Libraries();
  std::lock_guard hold(libs.Lock);
  HMODULE handle = 0;
  for (const TLoadedHook& h : libs.List)
    if (h.Name == AName) handle = h.Handle;
  if (!handle) {
    // A plug-in finds the libraries it depends on through its own run path
    // ($ORIGIN), as the search path does not steer the system loader here.
    handle = LoadLibrary(FileNameToString(AName));
    if (handle) libs.List.push_back({AName, handle});
  }
  return handle;
}

}  // namespace

int AddHook(TFrameHookEntry*& AChain, int argc, char* argv[]) {
  if (argc <= 0 || !argv || !argv[0]) return -2;
  const HMODULE handle = LibraryOf(argv[0]);
  if (!handle) {
    FFLog::LibraryLog(nullptr, LogError, "%s\n", StringToUTF8(LastLibraryError()).c_str());
    return -1;
  }
  auto* entry = new (std::nothrow) TFrameHookEntry;
  if (!entry) return -12;
  entry->Configure = reinterpret_cast<TFrameHookConfigureFn>(GetProcAddress(handle, "Configure"));
  entry->Process = reinterpret_cast<TFrameHookProcessFn>(GetProcAddress(handle, "Process"));
  entry->Release = reinterpret_cast<TFrameHookReleaseFn>(GetProcAddress(handle, "Release"));
  if (!entry->Process) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to find Process entrypoint in %s\n", argv[0]);
    delete entry;
    return -2;
  }
  if (!entry->Configure && argc > 1) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to find Configure entrypoint in %s\n", argv[0]);
    delete entry;
    return -2;
  }
  if (entry->Configure && entry->Configure(&entry->ctx, argc, argv) != 0) {
    FFLog::LibraryLog(nullptr, LogError, "Failed to Configure %s\n", argv[0]);
    delete entry;
    return -22;
  }
  TFrameHookEntry** link = &AChain;
  while (*link) link = &(*link)->next;
  *link = entry;
  return 0;
}

void ProcessHooks(TFrameHookEntry* AChain, TAVPicture* APicture, int APixFmt, Int64 APTS, int AWidth, int AHeight) {
  for (TFrameHookEntry* e = AChain; e; e = e->next) e->Process(e->ctx, APicture, APixFmt, AWidth, AHeight, APTS);
}

void ReleaseHooks(TFrameHookEntry*& AChain) {
  while (AChain) {
    TFrameHookEntry* next = AChain->next;
    if (AChain->Release) AChain->Release(AChain->ctx);
    delete AChain;
    AChain = next;
  }
}

Integer LoadedLibraryCount() {
  THookLibraries& libs = Libraries();
  std::lock_guard hold(libs.Lock);
  const auto n = static_cast<Integer>(libs.List.size());
  return n;
}

}  // namespace FrameHook
