#pragma once
// The process-wide loader of the FFmpeg libraries and the C library, the
// engine's lock manager and the per-thread dispatch of I/O interrupts.

#include <cstddef>
#include <vector>

#include "core/Events.h"
#include "core/Object.h"
#include "core/Sets.h"
#include "media/FFBaseComponent.h"

class TCriticalSection;

// The order is the load and unload order.
enum TLibrary { avCodec, avDevice, avFilter, avFormat, avUtil, swScale, swResample, myUtil };
using TLibraries = TSet<TLibrary>;

inline const TLibraries AllLibraries =
    TLibraries{avCodec, avDevice, avFilter, avFormat, avUtil, swScale, swResample, myUtil};

class TFFLoader : public TObject {
  QV_CLASS(TFFLoader, TObject)
 public:
  TFFLoader();

  // The override when one is set, used as it stands; else the library's
  // shared-object name: "lib" + name + ".so." + major version.
  String GetLibraryName(TLibrary Index) const;
  // Unloads the library; the name takes effect at the next load.
  void SetLibraryName(TLibrary Index, const String& Value);

  bool Load(TLibrary ALibrary);
  // In enumeration order; the first failure unloads the set but for what a
  // component holds.
  bool Load(const TLibraries& ALibraries);
  bool Loaded(TLibrary ALibrary) const;
  bool Loaded(const TLibraries& ALibraries) const;
  // Unbinds whoever holds them: for the end of the process and a new name.
  void Unload(TLibrary ALibrary);
  void Unload(const TLibraries& ALibraries);

  // The same for a component, which holds what it loads until it unloads it.
  // The loader is the process's: a player or decoder letting go of its set
  // must not unbind what an encoder converting on another thread, or a second
  // player, still calls. So a library stays bound while any component holds
  // it, and the last one to let go unbinds it. To the component itself
  // nothing changes: it sees its set loaded only while it holds it.
  bool Load(const TLibraries& ALibraries, const TFFBaseComponent* AUser);
  bool Loaded(const TLibraries& ALibraries, const TFFBaseComponent* AUser) const;
  void Unload(const TLibraries& ALibraries, const TFFBaseComponent* AUser);

  const String& LastErrMsg() const;
  const TPathFileName& LibraryPath() const;
  void SetLibraryPath(const TPathFileName& AValue);
  bool InstallLogger() const { return FInstallLogger; }
  void SetInstallLogger(bool AValue) { FInstallLogger = AValue; }

 private:
  // Unloads the libraries of the set that no component holds.
  void UnloadUnheld(const TLibraries& ALibraries);

  bool FInstallLogger = true;
};

using TInterruptProc = TClosure<bool(TObject* Sender)>;

struct TInterruptItem {
  NativeUInt ThreadID;
  TInterruptProc Interrupt;
  TObject* Sender;
};

// The interrupt handlers, each for one thread.
class TInterruptCB : public TObject {
  QV_CLASS(TInterruptCB, TObject)
 public:
  TInterruptCB();
  ~TInterruptCB() override;

  // Nothing when the same thread, sender and handler are listed already.
  void Add(NativeUInt AThreadID, TObject* ASender, const TInterruptProc& AInterrupt);
  void Remove(NativeUInt AThreadID, TObject* ASender, const TInterruptProc& AInterrupt);
  void Clear();
  // Asks the first handler listed for the thread; False when there is none.
  bool Interrupt(NativeUInt AThreadID);

  // The handlers listed.
  Integer Count();

  // Enters the list's lock and hands the list out; UnlockList lets it go.
  // Callers hold it through TInterruptListHold, never pairing them by hand.
  std::vector<TInterruptItem*>& LockList();
  void UnlockList();

 private:
  TCriticalSection* FLock;
  std::vector<TInterruptItem*> FList;
};

// Holds the interrupt list locked for its lifetime.
class TInterruptListHold {
 public:
  explicit TInterruptListHold(TInterruptCB* AList) : FOwner(AList), FList(AList->LockList()) {}
  ~TInterruptListHold() { FOwner->UnlockList(); }
  TInterruptListHold(const TInterruptListHold&) = delete;
  TInterruptListHold& operator=(const TInterruptListHold&) = delete;
  std::vector<TInterruptItem*>& List() const { return FList; }

 private:
  TInterruptCB* FOwner;
  std::vector<TInterruptItem*>& FList;
};

namespace FFLoad {

// The largest block the libraries may allocate at once, set when the utility
// library is bound. A source's few bytes can state counts and sizes that ask
// for gigabytes. A real one needs far less: a picture of 7680 x 4320 at 64
// bits a pixel takes 265 MB, the index of a day of video at 60 pictures a
// second 124 MB (24 bytes a picture).
constexpr size_t MaxAllocation = size_t{512} << 20;

TFFLoader* Loader();
TInterruptCB* InterruptList();

// One lock per lock variable: op 0 create, 1 obtain, 2 release, 3 destroy.
// 0 on success, -1 on failure.
int LockManagerCallback(void** Slot, int Op);
// 1 when the calling thread's I/O is to be aborted; the opaque value is unused.
int InterruptCallback(void* AOpaque);

// Forgets what a component holds, unloading nothing: it is going away.
void ReleaseHolds(const TFFBaseComponent* AUser);

// How many lock entries exist; for tests.
Integer LockEntryCount();

void Initialize();
// Registers the start-up and shut-down of the logger and the loader with the
// program's unit order (core/Units.h).
void RegisterUnits();
// Unloads everything; from here the lock manager answers every call with success.
void Finalize();
// Ends the finalising state again; for tests.
void Reinitialize();

}  // namespace FFLoad
