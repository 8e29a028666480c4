#include "media/FrameOutput.h"

#include <mutex>
#include <set>

#include "core/NumConv.h"
#include "core/Strings.h"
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
std::set<const void*>& Adapters() {
  static std::set<const void*> adapters;
  return adapters;
}
}  // namespace

TFrameOutputAdapter::TFrameOutputAdapter(TComponent* AOwner)
    : TFFBaseComponent(AOwner), FHandle(FFUtils::RegisterObjectHandle(this)) {
  std::lock_guard<std::mutex> guard(AdaptersLock());
  Adapters().insert(this);
}

TFrameOutputAdapter::~TFrameOutputAdapter() {
  OnWriteHeader = nullptr;
  OnWriteFrame = nullptr;
  OnWriteClose = nullptr;
  FFUtils::UnregisterObjectHandle(FHandle);
  std::lock_guard<std::mutex> guard(AdaptersLock());
  Adapters().erase(this);
}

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

TFrameOutputAdapter* FindAdapter(const String& AFileName) {
  const String text = AFileName.substr(0, 1024);
  size_t start = 0;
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
    if (!TryStrToInt(Trim(field.substr(eq + 1)), number) || number == 0) return nullptr;
    void* object = FFUtils::FindObjectHandle(number);
    std::lock_guard<std::mutex> guard(AdaptersLock());
    return Adapters().count(object) ? static_cast<TFrameOutputAdapter*>(object) : nullptr;
  }
  return nullptr;
}

void Detach(TOutputFrameInfo* AInfo) {
  if (!AInfo || !AInfo->Adapter) return;
  std::lock_guard<std::mutex> guard(AdaptersLock());
  if (Adapters().count(AInfo->Adapter) && AInfo->Adapter->FrameInfo() == AInfo) AInfo->Adapter->SetFrameInfo(nullptr);
  AInfo->Adapter = nullptr;
}

}  // namespace FrameOutput
