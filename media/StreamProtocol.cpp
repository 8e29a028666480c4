/*
 * Lets the FFmpeg I/O layer read, write and seek in a caller's TStream through a name that carries
 * the object's address. StreamName makes the name, Enter lists the stream in a registry guarded by
 * one mutex, and OpenIO turns the name back into the pointer and wraps it in a context whose
 * callbacks call the stream. Enter must come before OpenIO, and the stream must outlive the
 * context, which holds its bare pointer. The engine functions at the end hand other names and
 * contexts to UnicodeProtocol.
 */
#include "media/StreamProtocol.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "core/Streams.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/UnicodeProtocol.h"

namespace StreamProtocol {

namespace {

constexpr int IOBufferSize = 32768;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
// A multiset, so a stream entered twice stays openable until it has been removed twice. Callers
// hold RegistryLock while they use it.
std::multiset<TStream*>& Registry() {
  static std::multiset<TStream*> streams;
  return streams;
}

TStream* StreamOf(void* AOpaque) { return static_cast<TStream*>(AOpaque); }

// The stream's own exceptions never cross the libraries' C frames.
int IORead(void* AOpaque, uint8_t* ABuffer, int ASize) {
  try {
    const Integer n = StreamOf(AOpaque)->Read(ABuffer, ASize);
    // The stream marks its end with 0, while the libraries expect AVERROR_EOF.
    if (n == 0) return AVERROR_EOF;
    return n < 0 ? AVERROR(EIO) : n;
  } catch (...) {
    // A C callback of the libraries: the failure becomes their error code.
    return AVERROR(EIO);
  }
}

int IOWrite(void* AOpaque, uint8_t* ABuffer, int ASize) {
  try {
    // A short write would lose the rest silently: it is an error.
    const Integer n = StreamOf(AOpaque)->Write(ABuffer, ASize);
    return n == ASize ? n : AVERROR(EIO);
  } catch (...) {
    // A C callback of the libraries: the failure becomes their error code.
    return AVERROR(EIO);
  }
}

int64_t IOSeek(void* AOpaque, int64_t AOffset, int AWhence) {
  try {
    TStream* stream = StreamOf(AOpaque);
    const int whence = AWhence & ~AVSEEK_FORCE;
    // The size query lies outside the three origins, so it is answered before the range check that
    // would refuse it.
    if (whence == AVSEEK_SIZE) return stream->Size();
    if (whence < SEEK_SET || whence > SEEK_END) return AVERROR(EINVAL);
    static const TSeekOrigin origins[] = {soBeginning, soCurrent, soEnd};
    const Int64 r = stream->Seek(AOffset, origins[whence]);
    return r < 0 ? AVERROR(EIO) : r;
  } catch (...) {
    // A C callback of the libraries: the failure becomes their error code.
    return AVERROR(EIO);
  }
}

}  // namespace

String StreamName(TStream* AStream, const String& APrivateData) {
  char identity[32];
  std::snprintf(identity, sizeof identity, "%" PRIuPTR, reinterpret_cast<uintptr_t>(AStream));
  return u"stream:" + UTF8ToString(identity) + u":" + APrivateData;
}

bool IsStreamURL(const char* AURL) { return AURL && std::strncmp(AURL, "stream:", 7) == 0; }

void Enter(TStream* AStream) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().insert(AStream);
}

void Remove(TStream* AStream) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto it = Registry().find(AStream);
  // Erasing by iterator drops one entry; erasing by value would drop all entries of this stream.
  if (it != Registry().end()) Registry().erase(it);
}

AVIOContext* OpenIO(const char* AURL, bool AWrite, int& AError) {
  AError = AVERROR(ENOENT);
  if (!IsStreamURL(AURL)) return nullptr;
  char* end = nullptr;
  const uintmax_t identity = std::strtoumax(AURL + 7, &end, 10);
  // "stream:123:abc" stops the number at the second colon; "stream::abc" has no digits and is
  // refused with ENOENT.
  if (end == AURL + 7 || *end != ':') return nullptr;
  auto* stream = reinterpret_cast<TStream*>(static_cast<uintptr_t>(identity));
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    // The address is only compared here, not followed, so a name with an unknown number never
    // reaches a callback.
    if (Registry().count(stream) == 0) return nullptr;
  }
  auto* buffer = static_cast<unsigned char*>(FFAPI::av_malloc(IOBufferSize));
  AVIOContext* io =
      buffer ? FFAPI::avio_alloc_context(buffer, IOBufferSize, AWrite ? 1 : 0, stream, IORead, IOWrite, IOSeek)
             : nullptr;
  if (!io) {
    FFAPI::av_free(buffer);
    AError = AVERROR(ENOMEM);
    return nullptr;
  }
  AError = 0;
  return io;
}

bool CloseIO(AVIOContext*& AContext) {
  // The seek callback's address tells this file's contexts from those of UnicodeProtocol, whose
  // IOSeek is another function.
  if (!AContext || AContext->seek != IOSeek) return false;
  if (AContext->write_flag) FFAPI::avio_flush(AContext);
  // The buffer is freed through the context's own field, since the libraries may have replaced the
  // one given at opening; avio_context_free does not free it.
  FFAPI::av_freep(&AContext->buffer);
  FFAPI::avio_context_free(&AContext);
  return true;
}

AVIOContext* OpenEngineIO(const char* AURL, bool AWrite, int& AError) {
  AError = 0;
  if (IsStreamURL(AURL)) return OpenIO(AURL, AWrite, AError);
  if (UnicodeProtocol::IsProtocolURL(AURL)) return UnicodeProtocol::OpenIO(AURL, AWrite ? 2 : 1, AError);
  return nullptr;
}

int FinishEngineIO(AVIOContext* AContext) {
  if (!AContext || AContext->seek != IOSeek) return UnicodeProtocol::FinishIO(AContext);
  FFAPI::avio_flush(AContext);
  return AContext->error;
}

void CloseEngineIO(AVIOContext*& AContext) {
  if (!CloseIO(AContext)) UnicodeProtocol::CloseIO(AContext);
}

}  // namespace StreamProtocol
