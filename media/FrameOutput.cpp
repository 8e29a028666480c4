/*
 * Passes each step of a raw-format conversion to the events of an in-memory adapter and keeps that
 * adapter alive while an event runs. Attach finds the adapter through the number in the file name
 * and links it with the frame record, Write then calls the event for a step, and Detach breaks the
 * link. One process-wide mutex guards the set of living adapters and the call counts, while each
 * adapter's own lock holds its events back. The destructor leaves the set first and then waits for
 * the count to reach zero.
 */
#include "media/FrameOutput.h"

#include <mutex>
#include <set>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "media/FFAPI.h"
#include "media/FFUtils.h"

QV_CLASS_IMPL(TFrameOutputAdapter, TFFBaseComponent)

namespace {
// Form descriptions create the adapter by class name.
const bool AdapterClassRegistered = (RegisterClass(TFrameOutputAdapter::StaticClass()), true);
}  // namespace

namespace {
// The adapters alive: a number from a file name counts only when it names one.
std::mutex& AdaptersLock() {
  static std::mutex lock;
  return lock;
}
// Holds bare addresses, so a pointer can be looked up here without touching the object it once
// pointed to.
std::set<const void*>& Adapters() {
  static std::set<const void*> adapters;
  return adapters;
}

bool OnMainThread() { return GetCurrentThreadId() == MainThreadID(); }

// The main thread must not simply block: the holder of the lock may itself be waiting for a
// synchronised call, and neither would go on. It keeps trying and serves such calls in between.
void AcquireServing(TCriticalSection& ALock) {
  if (!OnMainThread()) {
    ALock.Acquire();
    return;
  }
  while (!ALock.TryEnter()) CheckSynchronize(1);
}
}  // namespace

// Opens the adapter's private count and record link to the functions below, which use it with
// AdaptersLock held.
struct TAdapterAccess {
  static Integer& Calls(TFrameOutputAdapter& A) { return A.FCalls; }
  static void SetFrameInfo(TFrameOutputAdapter& A, POutputFrameInfo AInfo) { A.FFrameInfo = AInfo; }
};

TFrameOutputAdapter::TFrameOutputAdapter(TComponent* AOwner)
    : TFFBaseComponent(AOwner), FHandle(FFUtils::RegisterObjectHandle(this)), FCallLock(new TCriticalSection) {
  std::lock_guard<std::mutex> guard(AdaptersLock());
  Adapters().insert(this);
}

TFrameOutputAdapter::~TFrameOutputAdapter() {
  FFUtils::UnregisterObjectHandle(FHandle);
  {
    std::lock_guard<std::mutex> guard(AdaptersLock());
    Adapters().erase(this);
    // A conversion writing into it finds no adapter from here on.
    if (FFrameInfo) FFrameInfo->Adapter = nullptr;
    FFrameInfo = nullptr;
  }
  // One that is about to call an event or calling one is waited for.
  for (;;) {
    {
      // The lock is taken anew for each look at the count, because Write needs it to count itself
      // out.
      std::lock_guard<std::mutex> guard(AdaptersLock());
      if (FCalls == 0) break;
    }
    if (OnMainThread())
      CheckSynchronize(1);
    else
      Sleep(1);
  }
  // No conversion reaches it any more: its events go without a hold.
  OnWriteHeader = nullptr;
  OnWriteFrame = nullptr;
  OnWriteClose = nullptr;
}

TFrameOutputAdapter::THold::THold(TFrameOutputAdapter& AAdapter) : FLock(*AAdapter.FCallLock) { AcquireServing(FLock); }
TFrameOutputAdapter::THold::~THold() { FLock.Release(); }

namespace FrameOutput {

namespace {
struct TRawFormat {
  const char16_t* Name;
  const char* Codec;
  Integer PixFmt;
};
const TRawFormat RawFormats[] = {
    {u"rawh263", "h263", -1},
    {u"rawh264", "libx264", -1},
    {u"rawmjpeg", "mjpeg", -1},
    {u"rawyuv", "rawvideo", AV_PIX_FMT_YUV420P},
    {u"rawrgb", "rawvideo", AV_PIX_FMT_BGR24},
};
const TRawFormat* Find(const String& AName) {
  for (const TRawFormat& f : RawFormats)
    if (AName == f.Name) return &f;
  return nullptr;
}
}  // namespace

void RegisterOutputFormats() {}

bool IsRawFormat(const String& AName) { return Find(AName) != nullptr; }

const char* RawCodecName(const String& AName) {
  const TRawFormat* f = Find(AName);
  return f ? f->Codec : nullptr;
}

Integer RawPixelFormat(const String& AName) {
  const TRawFormat* f = Find(AName);
  return f ? f->PixFmt : -1;
}

namespace {
// The object whose handle number the file name's "a" or "adapter" field
// holds, alive or not.
void* NamedObject(const String& AFileName) {
  // Only the first 1024 characters are searched for the field.
  const String text = AFileName.substr(0, 1024);
  size_t start = 0;
  // For "x=1; A = 7" the first field is passed over and the second, trimmed and lowercased, gives
  // number 7. After the last field start is one past the size, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(u';', start);
    if (end == String::npos) end = text.size();
    const String field = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = field.find(u'=');
    if (eq == String::npos) continue;
    const String key = LowerCase(Trim(field.substr(0, eq)));
    if (key != u"a" && key != u"adapter") continue;
    Integer number = 0;
    // The first matching field decides: a malformed number or 0 ends the search, even if a later
    // field is valid.
    if (!TryStrToInt(Trim(field.substr(eq + 1)), number) || number == 0) return nullptr;
    return FFUtils::FindObjectHandle(number);
  }
  return nullptr;
}
}  // namespace

TFrameOutputAdapter* FindAdapter(const String& AFileName) {
  void* object = NamedObject(AFileName);
  std::lock_guard<std::mutex> guard(AdaptersLock());
  // The count comes before the cast, since the number may belong to a registered object that is no
  // adapter. A null object is not in the set either.
  return Adapters().count(object) ? static_cast<TFrameOutputAdapter*>(object) : nullptr;
}

bool Attach(TOutputFrameInfo* AInfo, const String& AFileName) {
  void* object = NamedObject(AFileName);
  std::lock_guard<std::mutex> guard(AdaptersLock());
  if (!Adapters().count(object)) return false;
  auto* adapter = static_cast<TFrameOutputAdapter*>(object);
  AInfo->Adapter = adapter;
  TAdapterAccess::SetFrameInfo(*adapter, AInfo);
  return true;
}

void Detach(TOutputFrameInfo* AInfo) {
  if (!AInfo) return;
  std::lock_guard<std::mutex> guard(AdaptersLock());
  if (!AInfo->Adapter) return;
  // The adapter's link is cleared only if it still leads to this record; a later Attach may have
  // bound another one.
  if (Adapters().count(AInfo->Adapter) && AInfo->Adapter->FrameInfo() == AInfo) AInfo->Adapter->SetFrameInfo(nullptr);
  AInfo->Adapter = nullptr;
}

void Write(TOutputFrameInfo* AInfo, TWriteStep AStep) {
  TFrameOutputAdapter* adapter;
  {
    std::lock_guard<std::mutex> guard(AdaptersLock());
    adapter = AInfo->Adapter;
    if (!adapter || !Adapters().count(adapter)) return;
    // Counted, the adapter stays until the call below has returned.
    ++TAdapterAccess::Calls(*adapter);
  }
  // Runs on every way out, also when an event throws; a count left standing would keep the
  // destructor waiting forever.
  auto uncount = ScopeExit([adapter] {
    std::lock_guard<std::mutex> guard(AdaptersLock());
    --TAdapterAccess::Calls(*adapter);
  });
  // Declared after the count guard and so destroyed before it: the adapter's lock is released
  // while the adapter is still counted and cannot go. AdaptersLock is not held here, so an event
  // may call functions that take it.
  TFrameOutputAdapter::THold hold(*adapter);
  switch (AStep) {
    case wsHeader:
      if (Assigned(adapter->OnWriteHeader)) adapter->OnWriteHeader(adapter);
      break;
    case wsFrame:
      if (Assigned(adapter->OnWriteFrame)) adapter->OnWriteFrame(adapter, AInfo);
      break;
    case wsClose:
      if (Assigned(adapter->OnWriteClose)) adapter->OnWriteClose(adapter);
      break;
  }
}

String TargetOf(const TOutputFrameInfo* AInfo) {
  std::lock_guard<std::mutex> guard(AdaptersLock());
  return AInfo && AInfo->Adapter && Adapters().count(AInfo->Adapter) ? AInfo->Adapter->Target : String();
}

}  // namespace FrameOutput
