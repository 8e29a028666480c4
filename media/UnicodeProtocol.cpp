/*
 * Opens files named "unicode:<field>:<path>" with the system's calls and gives them to FFmpeg as
 * I/O contexts. OpenIO or HandleIO puts a TUnicodeContext on the heap, and the callbacks reach it
 * through the context's opaque pointer, calling Read, Write and Seek. A failing operation leaves
 * its errno in Error, and the first failed write or move also stays in Failure. For an output,
 * FinishIO flushes, closes the file and reports that failure; CloseIO then frees the context and
 * its state. File name conversion and the refusal of pipes, sockets and the like stand beside
 * this.
 */
#include "media/UnicodeProtocol.h"

#include "media/DVDInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/Utf.h"
#include "media/FFAPI.h"

namespace UnicodeProtocol {

namespace {
std::atomic<bool> GRegistered{false};
constexpr int IOBufferSize = 32768;

TUnicodeContext& ContextOf(void* opaque) { return *static_cast<TUnicodeContext*>(opaque); }

// The system's own cause goes to the libraries: a full disk is named so.
int Cause(const TUnicodeContext& ctx) { return AVERROR(ctx.Error ? ctx.Error : EIO); }

int IORead(void* opaque, uint8_t* buf, int size) {
  TUnicodeContext& ctx = ContextOf(opaque);
  const int n = Read(ctx, buf, size);
  if (n == 0) return AVERROR_EOF;
  return n < 0 ? Cause(ctx) : n;
}

// Records the first cause for FinishIO and leaves it alone on later failures, yet returns the code
// of the current one.
int Failure(TUnicodeContext& ctx) {
  if (!ctx.Failure) ctx.Failure = ctx.Error ? ctx.Error : EIO;
  return Cause(ctx);
}

int IOWrite(void* opaque, uint8_t* buf, int size) {
  TUnicodeContext& ctx = ContextOf(opaque);
  // Write takes all bytes or fails, so success is reported as the full size.
  return Write(ctx, buf, size) < 0 ? Failure(ctx) : size;
}

int64_t IOSeek(void* opaque, int64_t offset, int whence) {
  TUnicodeContext& ctx = ContextOf(opaque);
  whence &= ~AVSEEK_FORCE;
  const Int64 r = Seek(ctx, offset, whence);
  if (r >= 0) return r;
  // A failed size query moves nothing in the file, so it does not count as a failure of the
  // output; a failed move does, since later bytes could land in the wrong place.
  return whence == AVSEEK_SIZE ? Cause(ctx) : Failure(ctx);
}

std::atomic<TSystemWrite> GSystemWrite{nullptr};

// Stores the cause and gives the -1 that Read, Write, Seek and Close return on failure.
int Failed(TUnicodeContext& AContext, int AError) {
  AContext.Error = AError;
  return -1;
}
}  // namespace

bool FileNameToUTF8(const String& AName, TFileNameBuffer& ABuffer) {
  const std::string utf8 = StringToFileName(AName);
  // One byte is kept for the closing zero: 4095 bytes still fit, 4096 do not.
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
  // After "file:" the rest is taken as a path, even if it holds colons. Without that prefix, a
  // colon in a name that does not start with a slash marks a protocol, and nothing is refused.
  if (std::strncmp(path, "file:", 5) == 0)
    path += 5;
  else if (path[0] != '/' && std::strchr(path, ':'))
    return String();  // a protocol's name, or the engine's own
  struct stat st {};
  // A name that stat cannot find gives no refusal either; the failure is left to the opening
  // itself.
  if (::stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISDIR(st.st_mode)) return String();
  const char16_t* kind = S_ISFIFO(st.st_mode)   ? u"a named pipe"
                         : S_ISCHR(st.st_mode)  ? u"a character device"
                         : S_ISSOCK(st.st_mode) ? u"a socket"
                                                : u"a special file";
  return u"The source \"" + AName + u"\" is " + kind + u", not a file: only files and disc devices can be converted.";
}

void SetSystemWrite(TSystemWrite AWrite) { GSystemWrite = AWrite; }

void Register() { GRegistered = true; }
bool Registered() { return GRegistered; }

bool IsProtocolURL(const char* AURL) { return AURL && std::strncmp(AURL, "unicode:", 8) == 0; }

int Open(TUnicodeContext& AContext, const char* AURL, int AFlags) {
  // Set first, so that after each failing return below the context counts as closed.
  AContext.Handle = -1;
  if (!AURL) return -2;
  // "unicode" ":" field ":" path
  const char* first = std::strchr(AURL, ':');
  // Only the first two colons separate: "unicode:0:/a:b" opens "/a:b".
  const char* second = first ? std::strchr(first + 1, ':') : nullptr;
  if (!second) return -2;
  TFileNameBuffer path;
  if (!FileNameToUTF8(UTF8ToFileName(second + 1), path)) return -2;
  int mode;
  // Flags without the write bit, 0 included, open for reading, so an existing file is emptied only
  // when writing was asked for.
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
  if (AContext.Handle < 0 || ASize < 0) return Failed(AContext, EBADF);
  ssize_t n = -1;
  // A read that a signal interrupts before any byte came is repeated; other failures end the loop
  // with their errno.
  for (;;) {
    n = ::read(AContext.Handle, ABuffer, static_cast<size_t>(ASize));
    if (n >= 0 || errno != EINTR) break;
  }
  return n < 0 ? Failed(AContext, errno) : static_cast<int>(n);
}

int Write(TUnicodeContext& AContext, const unsigned char* ABuffer, int ASize) {
  if (AContext.Handle < 0 || ASize < 0) return Failed(AContext, EBADF);
  // Loaded once, so one call uses the same function for all its parts even if SetSystemWrite is
  // called meanwhile.
  const TSystemWrite write = GSystemWrite.load();
  for (int done = 0; done < ASize;) {
    const size_t rest = static_cast<size_t>(ASize - done);
    const ssize_t n =
        write ? write(AContext.Handle, ABuffer + done, rest) : ::write(AContext.Handle, ABuffer + done, rest);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failed(AContext, n < 0 ? errno : ENOSPC);
    // If the system takes 20000 of 32768 bytes, the next round offers the other 12768 from offset
    // 20000.
    done += static_cast<int>(n);
  }
  return ASize;
}

Int64 Seek(TUnicodeContext& AContext, Int64 APosition, int AWhence) {
  // After FinishIO the handle is gone, but the libraries may still ask for the size; the value
  // saved there answers them.
  if (AWhence == 65536 && AContext.Handle < 0 && AContext.ClosedSize >= 0) return AContext.ClosedSize;
  if (AContext.Handle < 0) return Failed(AContext, EBADF);
  if (AWhence == 65536) {
    // fstat gives the size without moving the file's position, as a seek to the end would.
    struct stat st;
    return ::fstat(AContext.Handle, &st) == 0 ? static_cast<Int64>(st.st_size) : Failed(AContext, errno);
  }
  if (AWhence < 0 || AWhence > 2) return Failed(AContext, EINVAL);
  const off_t r = ::lseek(AContext.Handle, static_cast<off_t>(APosition), AWhence);
  return r < 0 ? Failed(AContext, errno) : static_cast<Int64>(r);
}

int Close(TUnicodeContext& AContext) {
  if (AContext.Handle < 0) return Failed(AContext, EBADF);
  // The handle is gone whatever close() says (even on EINTR): no retry.
  const int r = ::close(AContext.Handle);
  AContext.Handle = -1;
  return r != 0 ? Failed(AContext, errno) : 0;
}

namespace {
// Takes over ctx: on success it belongs to the I/O context until CloseIO, on failure its file is
// closed and it is deleted here, so callers must not touch it afterwards.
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
  // A file goes out in whole buffers: the libraries flush a context at the
  // muxers' flush points (each packet, each DVD pack) once it holds this
  // much, which for a context made here is nothing unless it is set.
  if (AFlags & 2) io->min_packet_size = IOBufferSize;
  AError = 0;
  return io;
}
}  // namespace

AVIOContext* OpenIO(const char* AURL, int AFlags, int& AError) {
  auto* ctx = new TUnicodeContext;
  // A failure leaves Open's -2 in AError, not an AVERROR code; only ContextIO sets one of those.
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
  // The flags 3 make the context a writing one with the large flush threshold; the file is not
  // opened or emptied again.
  return ContextIO(ctx, 3, AError);
}

int FinishIO(AVIOContext* AContext) {
  if (!AContext) return 0;
  FFAPI::avio_flush(AContext);
  int error = AContext->error;
  // The opaque pointer is a TUnicodeContext only if the write callback is this file's, so the cast
  // below must wait for this test.
  if (AContext->write_packet != IOWrite) return error;
  TUnicodeContext& ctx = ContextOf(AContext->opaque);
  // A failed seek that the muxer ignored may be missing from the library's error; the recorded
  // cause brings it back.
  if (ctx.Failure && error >= 0) error = AVERROR(ctx.Failure);
  // On a second call the file is already closed, and the error kept in the context is returned
  // again.
  if (ctx.Handle < 0) return error;
  struct stat st;
  // The size must be taken before Close, while the handle still exists.
  if (::fstat(ctx.Handle, &st) == 0) ctx.ClosedSize = st.st_size;
  // A file system that writes late (a network share) says here that it could not.
  if (Close(ctx) != 0 && error >= 0) error = AVERROR(ctx.Error);
  if (error < 0 && AContext->error >= 0) AContext->error = error;
  return error;
}

void CloseIO(AVIOContext*& AContext) {
  if (!AContext) return;
  // inputs of DVD titles are opened beside the protocol and closed with it
  if (DVDInput::OwnsIO(AContext)) return DVDInput::CloseIO(AContext);
  auto* ctx = static_cast<TUnicodeContext*>(AContext->opaque);
  // After FinishIO there is no handle to write to, so the flush is left out.
  if (ctx && ctx->Handle >= 0) FFAPI::avio_flush(AContext);
  FFAPI::av_freep(&AContext->buffer);
  FFAPI::avio_context_free(&AContext);
  // Freed last, because the flush above still reaches it through the callbacks.
  if (ctx) {
    if (ctx->Handle >= 0) Close(*ctx);
    delete ctx;
  }
}

}  // namespace UnicodeProtocol
