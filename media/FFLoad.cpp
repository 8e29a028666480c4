/*
 * Opens the FFmpeg libraries and the C library at run time and points the FFAPI entries at their
 * functions, so the engine calls them through pointers. A load goes from the library's name to a
 * module handle and then to the Fixup of its row in LibraryTable; an unload runs the row's Unfix.
 * The loader, the lock manager and the interrupt dispatch share the one object State() returns,
 * while Holds() records separately which component keeps which libraries bound. Initialize creates
 * the loader and the interrupt list, and Finalize takes them down again; Loader() and
 * InterruptList() call Initialize themselves.
 */
#include "media/FFLoad.h"

#include <cfenv>
#include <clocale>
#include <map>
#include <mutex>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"
#include "media/MyUtils.h"

QV_CLASS_IMPL(TFFLoader, TObject)
QV_CLASS_IMPL(TInterruptCB, TObject)

namespace FFAPI {
// Each pointer takes its type from the header's own declaration, so a call through it is
// type-checked like a direct call. strchr is written out by hand because C++ headers may overload
// it, which leaves decltype(&::strchr) without a single type.
#define QV_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
QV_AVCODEC_ENTRIES(QV_DEFINE_ENTRY)
QV_AVDEVICE_ENTRIES(QV_DEFINE_ENTRY)
QV_AVFILTER_ENTRIES(QV_DEFINE_ENTRY)
QV_AVFORMAT_ENTRIES(QV_DEFINE_ENTRY)
QV_AVUTIL_ENTRIES(QV_DEFINE_ENTRY)
QV_SWSCALE_ENTRIES(QV_DEFINE_ENTRY)
QV_SWRESAMPLE_ENTRIES(QV_DEFINE_ENTRY)
QV_LIBC_ENTRIES(QV_DEFINE_ENTRY)
#undef QV_DEFINE_ENTRY
char* (*strchr)(const char*, int) = nullptr;
}  // namespace FFAPI

namespace {

using TFixupProc = void (*)(const String& ALibName, HMODULE AHandle);
using TUnfixProc = void (*)();

// Works only inside a function whose parameters are called ALibName and AHandle. The braces give
// each expansion its own entry variable, so a whole list of names can expand in one function body.
#define QV_BIND_ENTRY(name)                                         \
  {                                                                 \
    void* entry = nullptr;                                          \
    MyUtils::BindFunctions(ALibName, AHandle, #name, false, entry); \
    FFAPI::name = reinterpret_cast<decltype(FFAPI::name)>(entry);   \
  }
#define QV_UNBIND_ENTRY(name) FFAPI::name = nullptr;

void FixupCodec(const String& ALibName, HMODULE AHandle) { QV_AVCODEC_ENTRIES(QV_BIND_ENTRY) }
void UnfixCodec() { QV_AVCODEC_ENTRIES(QV_UNBIND_ENTRY) }
// The registration goes through a pointer that the entry list has just bound, so it has to come
// after the list.
void FixupDevice(const String& ALibName, HMODULE AHandle) {
  QV_AVDEVICE_ENTRIES(QV_BIND_ENTRY)
  FFAPI::avdevice_register_all();
}
void UnfixDevice() { QV_AVDEVICE_ENTRIES(QV_UNBIND_ENTRY) }
// Nothing is registered with the filter library once bound: it takes no
// filters of ours, and the engine runs "rotate" by name in its chains.
void FixupFilter(const String& ALibName, HMODULE AHandle) { QV_AVFILTER_ENTRIES(QV_BIND_ENTRY) }
void UnfixFilter() { QV_AVFILTER_ENTRIES(QV_UNBIND_ENTRY) }
void FixupFormat(const String& ALibName, HMODULE AHandle) { QV_AVFORMAT_ENTRIES(QV_BIND_ENTRY) }
void UnfixFormat() { QV_AVFORMAT_ENTRIES(QV_UNBIND_ENTRY) }
// The cap is set at each binding, so it is in force again after an unload and a new load. It must
// follow the entry list, which binds av_max_alloc itself.
void FixupUtil(const String& ALibName, HMODULE AHandle) {
  QV_AVUTIL_ENTRIES(QV_BIND_ENTRY)
  FFAPI::av_max_alloc(FFLoad::MaxAllocation);
}
void UnfixUtil() { QV_AVUTIL_ENTRIES(QV_UNBIND_ENTRY) }
void FixupScale(const String& ALibName, HMODULE AHandle) { QV_SWSCALE_ENTRIES(QV_BIND_ENTRY) }
void UnfixScale() { QV_SWSCALE_ENTRIES(QV_UNBIND_ENTRY) }
void FixupResample(const String& ALibName, HMODULE AHandle) { QV_SWRESAMPLE_ENTRIES(QV_BIND_ENTRY) }
void UnfixResample() { QV_SWRESAMPLE_ENTRIES(QV_UNBIND_ENTRY) }
void FixupLibc(const String& ALibName, HMODULE AHandle) {
  QV_LIBC_ENTRIES(QV_BIND_ENTRY)
  void* entry = nullptr;
  MyUtils::BindFunctions(ALibName, AHandle, "strchr", false, entry);
  FFAPI::strchr = reinterpret_cast<char* (*)(const char*, int)>(entry);
}
void UnfixLibc() {
  QV_LIBC_ENTRIES(QV_UNBIND_ENTRY)
  FFAPI::strchr = nullptr;
}

// Rows are found by position, as LibraryTable[ALibrary], so the table must keep the order of the
// TLibrary enumeration. A row out of place would bind one library's names against another's
// module.
struct TLibraryItem {
  TLibrary Lib;
  const char16_t* Name;
  // True keeps LibraryPath away from the name, so the system's own search finds the library.
  bool SysLib;
  // The number after ".so."; a negative one leaves the suffix out.
  Integer Version;
  TFixupProc Fixup;
  TUnfixProc Unfix;
};

// The majors are those of the headers we build against, so the loader asks
// for the library generation whose structures the engine was compiled for.
const TLibraryItem LibraryTable[] = {
    {avCodec, u"avcodec", false, LIBAVCODEC_VERSION_MAJOR, FixupCodec, UnfixCodec},
    {avDevice, u"avdevice", false, LIBAVDEVICE_VERSION_MAJOR, FixupDevice, UnfixDevice},
    {avFilter, u"avfilter", false, LIBAVFILTER_VERSION_MAJOR, FixupFilter, UnfixFilter},
    {avFormat, u"avformat", false, LIBAVFORMAT_VERSION_MAJOR, FixupFormat, UnfixFormat},
    {avUtil, u"avutil", false, LIBAVUTIL_VERSION_MAJOR, FixupUtil, UnfixUtil},
    {swScale, u"swscale", false, LIBSWSCALE_VERSION_MAJOR, FixupScale, UnfixScale},
    {swResample, u"swresample", false, LIBSWRESAMPLE_VERSION_MAJOR, FixupResample, UnfixResample},
    {myUtil, u"c", true, 6, FixupLibc, UnfixLibc},
};

// One element per TLibrary value. An empty Name means no override, and the name is then built from
// LibraryTable.
struct TLibraryStatus {
  String Name;
  // Zero makes the next Load open the module again; it does not mean the module has left the
  // process.
  HMODULE Handle = 0;
  bool Fixuped = false;
};

// Entry and lock variable point at each other: Owner is the variable's address, and the variable
// holds the entry's. Whoever frees an entry must therefore null the variable too, or the next call
// would use freed memory.
struct TLockEntry {
  void** Owner;
  // Null from the entry's creation until operation 0 makes the mutex, and null again after
  // operation 3.
  TMutex* Mutex;
  Integer Id;
  TLockEntry* Next;
};

struct TLoaderState {
  TLibraryStatus Status[myUtil + 1];
  String LastErrMsg;
  TPathFileName LibraryPath;
  bool Finalizing = false;
  // Guards LockHead, the Next links and NextMutexId. It is not held while waiting on an entry's
  // mutex, so one blocked thread does not stop the others from finding their entries.
  TCriticalSection LockListLock;
  TLockEntry* LockHead = nullptr;
  Integer NextMutexId = 0;
  TFFLoader* Loader = nullptr;
  TInterruptCB* InterruptList = nullptr;
  std::fenv_t SavedFloatEnv{};
};

// Built at the first call, so code running during static initialisation can use it whatever the
// order of the source files.
TLoaderState& State() {
  static TLoaderState state;
  return state;
}

// The test for an empty slot and the creation happen under one lock, so two threads arriving with
// the same fresh slot end up with the same entry.
TLockEntry* GetLockEntry(void** Slot) {
  TLoaderState& st = State();
  TLockEntry* entry;
  {
    std::lock_guard hold(st.LockListLock);
    entry = static_cast<TLockEntry*>(*Slot);
    if (!entry) {
      entry = new TLockEntry{Slot, nullptr, 0, st.LockHead};
      st.LockHead = entry;
      *Slot = entry;
    }
  }
  // Catches a lock variable that was copied: the copy holds the entry's address but lies
  // elsewhere, and freeing through it would null the original instead.
  Assert(entry->Owner == Slot, u"lock entry of another owner");
  return entry;
}

void FreeLockEntry(TLockEntry* AEntry) {
  TLoaderState& st = State();
  bool found;
  {
    std::lock_guard hold(st.LockListLock);
    // link points at the pointer leading to the current entry, at first LockHead itself, so
    // removing the head needs no case of its own.
    TLockEntry** link = &st.LockHead;
    while (*link && *link != AEntry) link = &(*link)->Next;
    found = *link != nullptr;
    if (found) *link = AEntry->Next;
  }
  Assert(found, u"lock entry not in the list");
  *AEntry->Owner = nullptr;
  // Operation 3 has already deleted the mutex and nulled this pointer, which makes this a no-op
  // there.
  delete AEntry->Mutex;
  delete AEntry;
}

void LogLock(TLogLevel ALevel, const String& AText) { FFLog::FFLogger()->Log(nullptr, ALevel, AText); }

// What each component holds. Never freed: components may be destroyed after
// the loader's own state at the end of the process. The lock is held across
// the loads and unloads that read the holds, so that no component takes a
// hold on a library another is unbinding; recursive, as a failed load
// unloads what nobody holds.
struct THolds {
  std::recursive_mutex Lock;
  // The component's address serves only as a key and is not dereferenced here.
  std::map<const TFFBaseComponent*, TLibraries> ByUser;
};

THolds& Holds() {
  static THolds* holds = new THolds;
  return *holds;
}

}  // namespace

// ---- TFFLoader

TFFLoader::TFFLoader() : FInstallLogger(true) {}

// With no override, myUtil gives "lib" + "c" + ".so" + ".6", that is libc.so.6.
String TFFLoader::GetLibraryName(TLibrary Index) const {
  const String& overrideName = State().Status[Index].Name;
  if (!overrideName.empty()) return overrideName;
  const TLibraryItem& item = LibraryTable[Index];
  String result = u"lib" + String(item.Name) + u".so";
  if (item.Version >= 0) result += u"." + IntToStr(item.Version);
  return result;
}

void TFFLoader::SetLibraryName(TLibrary Index, const String& Value) {
  // Needed for the new name to count: while Handle is set, Load does not look at the name at all.
  Unload(Index);
  State().Status[Index].Name = Value;
}

// Works in two stages, opening the module and then binding its functions, and skips a stage
// already done. A failure in either returns false with the reason in LastErrMsg.
bool TFFLoader::Load(TLibrary ALibrary) {
  TLoaderState& st = State();
  TLibraryStatus& status = st.Status[ALibrary];
  const TLibraryItem& item = LibraryTable[ALibrary];
  if (status.Handle == 0) {
    const String name = GetLibraryName(ALibrary);
    // A folder inside an override wins over LibraryPath. With LibraryPath /opt/av, an override of
    // /usr/lib/x.so is still sought in /usr/lib, while plain x.so is sought in /opt/av/.
    String folder = ExtractFilePath(name);
    if (folder.empty() && !st.LibraryPath.empty() && !item.SysLib)
      folder = IncludeTrailingPathDelimiter(st.LibraryPath);
    const String file = ExtractFileName(name);
    Integer error = 0;
    const HMODULE handle = MyUtils::LoadLibraryFromFolder(folder, file, error);
    if (handle == 0) {
      st.LastErrMsg = Format(u"Load library %s error: %s", {folder + file, LastLibraryError()});
      return false;
    }
    status.Handle = handle;
  }
  if (!status.Fixuped) {
    try {
      item.Fixup(GetLibraryName(ALibrary), status.Handle);
      // Set only after Fixup returns, so an exception while binding leaves it false and leads to
      // the failure branch below.
      status.Fixuped = true;
    } catch (const Exception& e) {
      st.LastErrMsg = e.Message();
    }
  }
  if (!status.Fixuped) {
    // Clears Handle, so a later call starts again from opening the module.
    Unload(ALibrary);
    return false;
  }
  // Post-load steps, repeated on every successful call. With this library
  // generation codecs guard their own opening, protocols and filters need no
  // registration, and interrupts are set per context; only the log callback
  // is handed over.
  if (ALibrary == avUtil && FInstallLogger) FFLog::FFLogger()->InstallAVLogCallback();
  return true;
}

// Stops at the first failure. If avFormat fails in {avCodec, avFormat, avUtil}, avUtil is not
// tried and avCodec is unbound unless a component holds it, even if it was loaded before this
// call.
bool TFFLoader::Load(const TLibraries& ALibraries) {
  Assert(!ALibraries.Empty(), u"empty library set");
  for (int i = avCodec; i <= myUtil; ++i) {
    const auto lib = static_cast<TLibrary>(i);
    if (!ALibraries.Contains(lib)) continue;
    if (!Load(lib)) {
      const String message = State().LastErrMsg;
      // What a component holds stays: it may be at work on another thread.
      UnloadUnheld(ALibraries);
      State().LastErrMsg = message;
      return false;
    }
  }
  return true;
}

bool TFFLoader::Loaded(TLibrary ALibrary) const {
  const TLibraryStatus& status = State().Status[ALibrary];
  // An open module is not enough: its functions must be bound as well.
  return status.Handle != 0 && status.Fixuped;
}

bool TFFLoader::Loaded(const TLibraries& ALibraries) const {
  Assert(!ALibraries.Empty(), u"empty library set");
  for (int i = avCodec; i <= myUtil; ++i)
    if (ALibraries.Contains(static_cast<TLibrary>(i)) && !Loaded(static_cast<TLibrary>(i))) return false;
  return true;
}

void TFFLoader::Unload(TLibrary ALibrary) {
  TLibraryStatus& status = State().Status[ALibrary];
  if (status.Fixuped) {
    LibraryTable[ALibrary].Unfix();
    status.Fixuped = false;
  }
  // The module itself stays mapped until the process ends: the libraries
  // and what they pull in keep global state that other users of the same
  // files (a second component, the libraries' own threads) may still touch.
  status.Handle = 0;
}

void TFFLoader::Unload(const TLibraries& ALibraries) {
  Assert(!ALibraries.Empty(), u"empty library set");
  for (int i = avCodec; i <= myUtil; ++i)
    if (ALibraries.Contains(static_cast<TLibrary>(i))) Unload(static_cast<TLibrary>(i));
}

// The hold is recorded only after the whole set has loaded. Holds are sets, not counts: a
// component that loads avCodec twice lets go of it with one Unload.
bool TFFLoader::Load(const TLibraries& ALibraries, const TFFBaseComponent* AUser) {
  THolds& holds = Holds();
  std::lock_guard hold(holds.Lock);
  if (!Load(ALibraries)) return false;
  holds.ByUser[AUser] += ALibraries;
  return true;
}

bool TFFLoader::Loaded(const TLibraries& ALibraries, const TFFBaseComponent* AUser) const {
  {
    THolds& holds = Holds();
    std::lock_guard hold(holds.Lock);
    const auto it = holds.ByUser.find(AUser);
    if (it == holds.ByUser.end() || !(ALibraries <= it->second)) return false;
  }
  // A hold does not prove that the library is still bound, since SetLibraryName and the Unload
  // without a component ignore holds. Hence this second check.
  return Loaded(ALibraries);
}

// The component's hold goes first, so that its own record no longer keeps the libraries bound. A
// record left empty is erased.
void TFFLoader::Unload(const TLibraries& ALibraries, const TFFBaseComponent* AUser) {
  Assert(!ALibraries.Empty(), u"empty library set");
  THolds& holds = Holds();
  std::lock_guard hold(holds.Lock);
  const auto it = holds.ByUser.find(AUser);
  if (it != holds.ByUser.end() && (it->second -= ALibraries).Empty()) holds.ByUser.erase(it);
  UnloadUnheld(ALibraries);
}

// Joins all holds and unbinds what is in the set but not in the union. When A lets go of {avCodec,
// avUtil} while B holds {avUtil}, the union is {avUtil} and only avCodec is unbound. Callers may
// already own the lock, which is why it is recursive.
void TFFLoader::UnloadUnheld(const TLibraries& ALibraries) {
  THolds& holds = Holds();
  std::lock_guard hold(holds.Lock);
  TLibraries held;
  for (const auto& entry : holds.ByUser) held += entry.second;
  for (int i = avCodec; i <= myUtil; ++i) {
    const auto lib = static_cast<TLibrary>(i);
    if (ALibraries.Contains(lib) && !held.Contains(lib)) Unload(lib);
  }
}

const String& TFFLoader::LastErrMsg() const { return State().LastErrMsg; }
const TPathFileName& TFFLoader::LibraryPath() const { return State().LibraryPath; }
void TFFLoader::SetLibraryPath(const TPathFileName& AValue) { State().LibraryPath = AValue; }

// ---- TInterruptCB

TInterruptCB::TInterruptCB() : FLock(new TCriticalSection) {}

// Clear enters FLock, so the lock can be deleted only afterwards.
TInterruptCB::~TInterruptCB() {
  Clear();
  delete FLock;
}

// The list owns its items: each is allocated here and deleted in Remove or Clear.
void TInterruptCB::Add(NativeUInt AThreadID, TObject* ASender, const TInterruptProc& AInterrupt) {
  std::lock_guard hold(*FLock);
  bool exists = false;
  for (TInterruptItem* item : FList)
    if (item->ThreadID == AThreadID && item->Sender == ASender && item->Interrupt == AInterrupt) exists = true;
  if (!exists) FList.push_back(new TInterruptItem{AThreadID, AInterrupt, ASender});
}

void TInterruptCB::Remove(NativeUInt AThreadID, TObject* ASender, const TInterruptProc& AInterrupt) {
  std::lock_guard hold(*FLock);
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if ((*it)->ThreadID == AThreadID && (*it)->Sender == ASender && (*it)->Interrupt == AInterrupt) {
      delete *it;
      FList.erase(it);
      // Add keeps duplicates out, so there is at most one match; the erase has also invalidated
      // the iterator.
      break;
    }
}

void TInterruptCB::Clear() {
  std::lock_guard hold(*FLock);
  for (TInterruptItem* item : FList) delete item;
  FList.clear();
}

// The first handler listed for the thread decides alone; if it answers false, later ones for that
// thread are not asked. It runs with the list locked, so a Remove on another thread returns only
// once a running handler has finished, and the sender can then go away.
bool TInterruptCB::Interrupt(NativeUInt AThreadID) {
  std::lock_guard hold(*FLock);
  for (TInterruptItem* item : FList)
    if (item->ThreadID == AThreadID) return item->Interrupt(item->Sender);
  return false;
}

Integer TInterruptCB::Count() {
  TInterruptListHold hold(this);
  return Integer(hold.List().size());
}

std::vector<TInterruptItem*>& TInterruptCB::LockList() {
  FLock->Enter();
  return FList;
}

void TInterruptCB::UnlockList() { FLock->Leave(); }

// ---- unit routines

namespace FFLoad {

TFFLoader* Loader() {
  Initialize();
  return State().Loader;
}

TInterruptCB* InterruptList() {
  Initialize();
  return State().InterruptList;
}

// Apart from the finalising state, each call first finds or makes the slot's entry, then acts on
// its mutex. Obtaining or releasing where operation 0 has made no mutex logs an error and returns
// -1.
int LockManagerCallback(void** Slot, int Op) {
  TLoaderState& st = State();
  // Comes before GetLockEntry, so that calls made while the libraries are being let go add no
  // entries to the list Finalize empties.
  if (st.Finalizing) return 0;
  TLockEntry* entry = GetLockEntry(Slot);
  bool ok = false;
  switch (Op) {
    case 0:
      if (entry->Mutex) {
        LogLock(llError, Format(u"[lock manager] error, mutex [%d] already exist.", {entry->Id}));
      } else {
        entry->Mutex = new TMutex(false);
        {
          std::lock_guard hold(st.LockListLock);
          entry->Id = ++st.NextMutexId;
        }
        LogLock(llDebug, Format(u"[lock manager] mutex [%d] created.", {entry->Id}));
        ok = true;
      }
      break;
    case 1:
      if (!entry->Mutex) {
        LogLock(llError, u"[lock manager] error, mutex not available.");
      } else if (entry->Mutex->WaitFor(INFINITE) == wrError) {
        LogLock(llError, Format(u"[lock manager] error, could not wait on mutex [%d]: %s.",
                                {entry->Id, SysErrorMessage(GetLastError())}));
      } else {
        LogLock(llDebug, Format(u"[lock manager] mutex [%d] obtained.", {entry->Id}));
        ok = true;
      }
      break;
    case 2:
      if (!entry->Mutex) {
        LogLock(llError, u"[lock manager] error, mutex not available.");
      } else if (entry->Mutex->Release()) {
        LogLock(llDebug, Format(u"[lock manager] mutex [%d] release.", {entry->Id}));
        ok = true;
      } else {
        LogLock(llError,
                Format(u"[lock manager] error, could not release mutex [%d]: %s.", {entry->Id, SysErrorMessage(1)}));
      }
      break;
    case 3:
      if (entry->Mutex) {
        LogLock(llDebug, Format(u"[lock manager] mutex [%d] destroyed.", {entry->Id}));
        delete entry->Mutex;
        entry->Mutex = nullptr;
        ok = true;
      } else {
        LogLock(llError, u"[lock manager] error, mutex not available.");
      }
      // Comes last because the messages above read the entry's Id. The entry goes even when it had
      // no mutex.
      FreeLockEntry(entry);
      break;
    default:
      LogLock(llError, Format(u"[lock manager] error, invalid mutex operation %d.",
                              {static_cast<Integer>(static_cast<signed char>(Op))}));
      break;
  }
  return ok ? 0 : -1;
}

// Reads the list directly rather than through InterruptList(), so a late call after Finalize finds
// null and answers 0 instead of initialising everything again. Handlers are chosen by the calling
// thread, so they must be added under the id of the thread that does the I/O.
int InterruptCallback(void* AOpaque) {
  TInterruptCB* list = State().InterruptList;
  if (!list) return 0;
  return list->Interrupt(GetCurrentThreadId()) ? 1 : 0;
}

// A component must be forgotten before its address can be reused, or a new component there would
// inherit its holds.
void ReleaseHolds(const TFFBaseComponent* AUser) {
  THolds& holds = Holds();
  std::lock_guard hold(holds.Lock);
  holds.ByUser.erase(AUser);
}

Integer LockEntryCount() {
  TLoaderState& st = State();
  std::lock_guard hold(st.LockListLock);
  Integer n = 0;
  for (TLockEntry* p = st.LockHead; p; p = p->Next) ++n;
  return n;
}

// Does its work only while there is no loader, so repeated calls are cheap and SavedFloatEnv keeps
// the state from before the first one.
void Initialize() {
  TLoaderState& st = State();
  if (!st.Loader) {
    // The libraries parse "29.97" and filter arguments with the C library.
    std::setlocale(LC_NUMERIC, "C");
    // The libraries divide by zero and overflow knowingly: every
    // floating-point exception masked, rounding to nearest, full x87
    // precision. Threads started from here on take it over.
    std::fegetenv(&st.SavedFloatEnv);
    fedisableexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t word;
    _FPU_GETCW(word);
    // Sets both precision-control bits of the x87 control word and leaves the others alone. SSE
    // arithmetic does not read this word.
    word = static_cast<fpu_control_t>((word & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(word);
#endif
    st.Loader = new TFFLoader;
    st.InterruptList = new TInterruptCB;
  }
}

// Finalizing is set before the unload, so the lock manager is already passive while libraries are
// unbound. The unload takes no account of holds.
void Finalize() {
  TLoaderState& st = State();
  // Without a loader nothing was saved, and the zeroed environment must not be installed. The
  // floating-point environment belongs to a thread, so this restores only the calling one.
  if (st.Loader) std::fesetenv(&st.SavedFloatEnv);
  st.Finalizing = true;
  if (st.Loader) st.Loader->Unload(AllLibraries);
  {
    std::lock_guard hold(st.LockListLock);
    while (st.LockHead) {
      // Read before the delete, which takes the link with it.
      TLockEntry* next = st.LockHead->Next;
      *st.LockHead->Owner = nullptr;
      delete st.LockHead->Mutex;
      delete st.LockHead;
      st.LockHead = next;
    }
  }
  delete st.Loader;
  st.Loader = nullptr;
  delete st.InterruptList;
  st.InterruptList = nullptr;
}

void RegisterUnits() {
  // The logger is registered ahead of the loader, whose lock manager and log callback go through
  // it.
  RegisterUnit(
      u"FFLog", [] { FFLog::Initialize(); }, [] { FFLog::Finalize(); });
  RegisterUnit(
      u"FFLoad", [] { Initialize(); }, [] { Finalize(); });
}

// Initialize does not touch Finalizing; without the reset the lock manager would go on answering
// success without locking.
void Reinitialize() {
  State().Finalizing = false;
  Initialize();
}

}  // namespace FFLoad
