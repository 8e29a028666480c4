#include "media/UnicodeProtocol.h"

#include "media/DVDInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "core/Utf.h"
#include "media/FFAPI.h"

namespace UnicodeProtocol {

namespace {
std::atomic<bool> GRegistered{false};
constexpr int IOBufferSize = 32768;

int IORead(void* opaque, uint8_t* buf, int size) {
  const int n = Read(*static_cast<TUnicodeContext*>(opaque), buf, size);
  if (n == 0) return AVERROR_EOF;
  return n < 0 ? AVERROR(EIO) : n;
}

int IOWrite(void* opaque, uint8_t* buf, int size) {
  const int n = Write(*static_cast<TUnicodeContext*>(opaque), buf, size);
  return n < 0 ? AVERROR(EIO) : n;
}

int64_t IOSeek(void* opaque, int64_t offset, int whence) {
  const Int64 r = Seek(*static_cast<TUnicodeContext*>(opaque), offset, whence & ~AVSEEK_FORCE);
  return r < 0 ? AVERROR(EIO) : r;
}
}  // namespace

bool FileNameToUTF8(const String& AName, TFileNameBuffer& ABuffer) {
  const std::string utf8 = StringToFileName(AName);
  if (utf8.size() > FileNameBufferSize - 1) {
    ABuffer[0] = '\0';
    return false;
  }
  std::memcpy(ABuffer, utf8.data(), utf8.size());
  ABuffer[utf8.size()] = '\0';
  return true;
}

String UTF8ToFileName(const char* AText) { return AText ? FileNameToString(AText) : String(); }

String RefusedSource(const String& AName, const char* ALibraryName) {
  if (!ALibraryName) return String();
  const char* path = ALibraryName;
  if (std::strncmp(path, "file:", 5) == 0)
    path += 5;
  else if (path[0] != '/' && std::strchr(path, ':'))
    return String();  // a protocol's name, or the engine's own
  struct stat st {};
  if (::stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISDIR(st.st_mode)) return String();
  const char16_t* kind = S_ISFIFO(st.st_mode)   ? u"a named pipe"
                         : S_ISCHR(st.st_mode)  ? u"a character device"
                         : S_ISSOCK(st.st_mode) ? u"a socket"
                                                : u"a special file";
  return u"The source \"" + AName + u"\" is " + kind + u", not a file: only files and disc devices can be converted.";
}

void Register() { GRegistered = true; }
bool Registered() { return GRegistered; }

bool IsProtocolURL(const char* AURL) { return AURL && std::strncmp(AURL, "unicode:", 8) == 0; }

int Open(TUnicodeContext& AContext, const char* AURL, int AFlags) {
  AContext.Handle = -1;
  if (!AURL) return -2;
  // "unicode" ":" field ":" path
  const char* first = std::strchr(AURL, ':');
  const char* second = first ? std::strchr(first + 1, ':') : nullptr;
  if (!second) return -2;
  TFileNameBuffer path;
  if (!FileNameToUTF8(UTF8ToFileName(second + 1), path)) return -2;
  int mode;
  switch (AFlags & 3) {
    case 3: mode = O_RDWR | O_CREAT | O_TRUNC; break;
    case 2: mode = O_WRONLY | O_CREAT | O_TRUNC; break;
    default: mode = O_RDONLY; break;
  }
  const int fd = ::open(path, mode | O_CLOEXEC, 0644);
  if (fd < 0) return -2;
  AContext.Handle = fd;
  return 0;
}

int Read(TUnicodeContext& AContext, unsigned char* ABuffer, int ASize) {
  if (AContext.Handle < 0 || ASize < 0) return -1;
  const ssize_t n = ::read(AContext.Handle, ABuffer, static_cast<size_t>(ASize));
  return n < 0 ? -1 : static_cast<int>(n);
}

int Write(TUnicodeContext& AContext, const unsigned char* ABuffer, int ASize) {
  if (AContext.Handle < 0 || ASize < 0) return -1;
  const ssize_t n = ::write(AContext.Handle, ABuffer, static_cast<size_t>(ASize));
  return n < 0 ? -1 : static_cast<int>(n);
}

Int64 Seek(TUnicodeContext& AContext, Int64 APosition, int AWhence) {
  if (AContext.Handle < 0) return -1;
  if (AWhence == 65536) {
    struct stat st;
    return ::fstat(AContext.Handle, &st) == 0 ? static_cast<Int64>(st.st_size) : -1;
  }
  if (AWhence < 0 || AWhence > 2) return -1;
  const off_t r = ::lseek(AContext.Handle, static_cast<off_t>(APosition), AWhence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

int Close(TUnicodeContext& AContext) {
  if (AContext.Handle < 0) return -1;
  const int r = ::close(AContext.Handle);
  AContext.Handle = -1;
  return r;
}

namespace {
AVIOContext* ContextIO(TUnicodeContext* ctx, int AFlags, int& AError) {
  auto* buffer = static_cast<unsigned char*>(FFAPI::av_malloc(IOBufferSize));
  AVIOContext* io =
      buffer ? FFAPI::avio_alloc_context(buffer, IOBufferSize, (AFlags & 2) ? 1 : 0, ctx, IORead, IOWrite, IOSeek)
             : nullptr;
  if (!io) {
    FFAPI::av_free(buffer);
    Close(*ctx);
    delete ctx;
    AError = AVERROR(ENOMEM);
    return nullptr;
  }
  AError = 0;
  return io;
}
}  // namespace

AVIOContext* OpenIO(const char* AURL, int AFlags, int& AError) {
  auto* ctx = new TUnicodeContext;
  AError = Open(*ctx, AURL, AFlags);
  if (AError != 0) {
    delete ctx;
    return nullptr;
  }
  return ContextIO(ctx, AFlags, AError);
}

AVIOContext* HandleIO(int AHandle, int& AError) {
  if (AHandle < 0) {
    AError = AVERROR(EBADF);
    return nullptr;
  }
  auto* ctx = new TUnicodeContext;
  ctx->Handle = AHandle;
  return ContextIO(ctx, 3, AError);
}

void CloseIO(AVIOContext*& AContext) {
  if (!AContext) return;
  // inputs of DVD titles are opened beside the protocol and closed with it
  if (DVDInput::OwnsIO(AContext)) return DVDInput::CloseIO(AContext);
  FFAPI::avio_flush(AContext);
  auto* ctx = static_cast<TUnicodeContext*>(AContext->opaque);
  FFAPI::av_freep(&AContext->buffer);
  FFAPI::avio_context_free(&AContext);
  if (ctx) {
    Close(*ctx);
    delete ctx;
  }
}

}  // namespace UnicodeProtocol
