/*
 * Implements byte streams over descriptors, files and memory, and an adapter that offers any of
 * them as an IStream. The concrete kinds supply Read, Write and Seek, and the base class builds
 * exact reads, copying and a default size on those. Memory streams share one block, size and
 * position; the position may lie past the end, and a later write fills the gap with zeros. Streams
 * report failure by short counts, -1 or exceptions, which the adapter turns into status codes.
 */
#include "core/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Utf.h"

QV_CLASS_IMPL(TStream, TObject)
QV_CLASS_IMPL(THandleStream, TStream)
QV_CLASS_IMPL(TFileStream, THandleStream)
QV_CLASS_IMPL(TCustomMemoryStream, TStream)
QV_CLASS_IMPL(TMemoryStream, TCustomMemoryStream)
QV_CLASS_IMPL(TBytesStream, TMemoryStream)
QV_CLASS_IMPL(TStringStream, TMemoryStream)
QV_CLASS_IMPL(TStreamAdapter, TObject)

Int64 TStream::Size() {
  // The size is found by seeking to the end, so the position is saved first and put back
  // afterwards. A stream that cannot seek yields -1.
  const Int64 pos = Seek(0, soCurrent);
  const Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// Kinds that do not override this ignore the request. TStreamAdapter::SetSize relies on comparing
// the size afterwards to notice that.
void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* buffer, Integer count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, Integer count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(u"Stream write error");
}

Int64 TStream::CopyFrom(TStream* source, Int64 count) {
  // Zero means the whole source, not nothing: the source is rewound and its size becomes the
  // count.
  if (count == 0) {
    source->SetPosition(0);
    count = source->Size();
  }
  const Int64 total = count;
  // At most 61440 bytes are held at once, so 100000 bytes travel as 61440 and then 38560. If the
  // source runs short, ReadBuffer raises, and the pieces before it are already written.
  std::vector<char> buf(static_cast<size_t>(std::min<Int64>(count, 0xF000)));
  while (count > 0) {
    const Integer n = static_cast<Integer>(std::min<Int64>(count, Int64(buf.size())));
    source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

// --- THandleStream ---------------------------------------------------------

Integer THandleStream::Read(void* buffer, Integer count) {
  if (count <= 0) return 0;
  auto* p = static_cast<char*>(buffer);
  Integer done = 0;
  // A pipe or terminal may deliver less than asked, so reading goes on until count is reached, the
  // input ends or an error occurs. After an error the bytes already read are still returned, with
  // the cause left in the last error.
  while (done < count) {
    const ssize_t n = ::read(FHandle, p + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SetLastError(errno);
    if (n <= 0) break;
    done += Integer(n);
  }
  return done;
}

Integer THandleStream::Write(const void* buffer, Integer count) {
  if (count <= 0) return 0;
  const auto* p = static_cast<const char*>(buffer);
  Integer done = 0;
  while (done < count) {
    const ssize_t n = ::write(FHandle, p + done, size_t(count - done));
    // A signal that interrupts the call before any byte moved is no failure; the same piece is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SetLastError(errno);
    if (n <= 0) break;
    done += Integer(n);
  }
  return done;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin) {
  // Indexed by TSeekOrigin, so the order must match that enum. The range check below keeps the
  // index inside the table.
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < soBeginning || origin > soEnd) {
    SetLastError(EINVAL);
    return -1;
  }
  const off_t r = ::lseek(FHandle, off_t(offset), whence[origin]);
  if (r < 0) SetLastError(errno);
  return r;
}

void THandleStream::SetSize(Int64 newSize) {
  if (newSize < 0 || ::ftruncate(FHandle, off_t(newSize)) != 0) {
    // A negative size never reaches ftruncate, so errno would say nothing about it and EINVAL is
    // recorded instead.
    SetLastError(newSize < 0 ? EINVAL : errno);
    throw EStreamError(u"Cannot set the stream size. " + SysErrorMessage(GetLastError()));
  }
  // ftruncate leaves the file offset alone; without this, a write after shrinking would leave a
  // hole.
  if (Position() > newSize) Seek(0, soEnd);
}

// --- TFileStream -----------------------------------------------------------

TFileStream::TFileStream(const String& fileName, Word mode) : TFileStream(fileName, mode, 0666) {}

TFileStream::TFileStream(const String& fileName, Word mode, Cardinal rights) : FFileName(fileName) {
  // All bits of fmCreate must be set; the access bits are then ignored and the file is opened for
  // reading and writing, emptied if it exists.
  const bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The mask drops the share flags, which start at 0x0010.
    switch (mode & 3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int err = 0;
  const std::string name = qvFiles::SystemName(fileName);
  if (name.empty()) {
    err = ENOENT;
  } else {
    do FHandle = ::open(name.c_str(), flags, mode_t(rights));
    while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0) {
      err = errno;
    } else {
      // A folder opens for reading on Linux but is no file stream.
      struct stat st;
      if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        err = EISDIR;
        ::close(FHandle);
        // A constructor that throws does not get its destructor run, so the folder's descriptor is
        // closed here.
        FHandle = -1;
      }
    }
  }
  if (err != 0) {
    SetLastError(err);
    const String text = u"\"" + ExpandFileName(fileName) + u"\". " + SysErrorMessage(err);
    if (create) throw EFCreateError(u"Cannot create file " + text);
    throw EFOpenError(u"Cannot open file " + text);
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// --- TCustomMemoryStream ---------------------------------------------------

void TCustomMemoryStream::SetPointer(void* memory, Int64 size) {
  // Takes the pointer as it is: nothing is copied, and a block held before is not freed.
  FMemory = memory;
  FSize = size;
}

Integer TCustomMemoryStream::Read(void* buffer, Integer count) {
  // The position can lie past the end, where the subtraction below would turn negative.
  if (count <= 0 || FPosition >= FSize) return 0;
  const Integer n = Integer(std::min<Int64>(count, FSize - FPosition));
  std::memcpy(buffer, static_cast<const char*>(FMemory) + FPosition, size_t(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 base = 0;
  if (origin == soCurrent)
    base = FPosition;
  else if (origin == soEnd)
    base = FSize;
  // Checks the range without an addition that could overflow: base is never negative, so only a
  // positive offset can exceed MaxInt64. Moving past the end is allowed.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > MaxInt64 - offset)) {
    SetLastError(EINVAL);
    return -1;
  }
  FPosition = base + offset;
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* stream) {
  const auto* p = static_cast<const char*>(FMemory);
  for (Int64 done = 0; done < FSize;) {
    // WriteBuffer takes an Integer count, so large content goes out in pieces of at most 1 GB.
    const Integer n = Integer(std::min<Int64>(FSize - done, 0x40000000));
    stream->WriteBuffer(p + done, n);
    done += n;
  }
}

void TCustomMemoryStream::SaveToFile(const String& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(&file);
}

// --- TMemoryStream ---------------------------------------------------------

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

// Reallocates the block to exactly this many bytes. Going below the current size cuts the content
// off but leaves the position alone; SetSize and Clear adjust that themselves.
void TMemoryStream::SetCapacity(Int64 newCapacity) {
  if (newCapacity < 0) throw EStreamError(u"Invalid stream size");
  if (newCapacity == FCapacity) return;
  if (newCapacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
  } else {
    // Refuse what no allocation could hold before asking the allocator.
    void* p = newCapacity > Int64(PTRDIFF_MAX / 2) ? nullptr : std::realloc(FMemory, size_t(newCapacity));
    // A failed realloc keeps the old block valid, and no field has changed yet, so the stream
    // still holds its content.
    if (!p) throw EOutOfMemory(u"Out of memory while expanding memory stream");
    FMemory = p;
  }
  FCapacity = newCapacity;
  if (FSize > FCapacity) FSize = FCapacity;
}

namespace {

// Capacities are whole 8 KB blocks so that byte-wise writing does not
// reallocate for every byte.
Int64 RoundCapacity(Int64 size) {
  // Sizes of 1 and 8192 both give 8192, 8193 gives 16384 and 0 stays 0. Near MaxInt64 the addition
  // would overflow, so the size is returned unrounded and SetCapacity refuses it.
  if (size > MaxInt64 - 0x1FFF) return size;
  return (size + 0x1FFF) & ~Int64(0x1FFF);
}

}  // namespace

void TMemoryStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError(u"Invalid stream size");
  const Int64 oldSize = FSize;
  SetCapacity(RoundCapacity(newSize));
  // Clears bytes left from earlier content as well as new memory: shrinking from 100 to 10 and
  // growing to 50 keeps the same block, and bytes 10 to 49 would otherwise reappear.
  if (newSize > oldSize) std::memset(static_cast<char*>(FMemory) + oldSize, 0, size_t(newSize - oldSize));
  FSize = newSize;
  if (FPosition > newSize) FPosition = newSize;
}

Integer TMemoryStream::Write(const void* buffer, Integer count) {
  if (count <= 0) return 0;
  if (FPosition > MaxInt64 - count) return 0;
  const Int64 end = FPosition + count;
  // Growing by at least half keeps the number of reallocations low over many small writes. With
  // 8192 bytes full, one more byte asks for max(8193, 12288), which rounds up to 16384.
  if (end > FCapacity) SetCapacity(RoundCapacity(std::max(end, FCapacity + FCapacity / 2)));
  // Fills the gap left by a seek past the end: with size 4 and position 10, bytes 4 to 9 become
  // zero. This needs the old FSize, so it comes before the update below.
  if (FPosition > FSize) std::memset(static_cast<char*>(FMemory) + FSize, 0, size_t(FPosition - FSize));
  std::memcpy(static_cast<char*>(FMemory) + FPosition, buffer, size_t(count));
  FPosition = end;
  if (end > FSize) FSize = end;
  return count;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  const Int64 size = stream->Size();
  if (size < 0) throw EReadError(u"Stream read error");
  // The old content is given up here, so a read that fails below does not bring it back.
  SetSize(size);
  auto* p = static_cast<char*>(FMemory);
  for (Int64 done = 0; done < size;) {
    const Integer n = Integer(std::min<Int64>(size - done, 0x40000000));
    stream->ReadBuffer(p + done, n);
    done += n;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// --- TBytesStream, TStringStream ---------------------------------------------

TBytesStream::TBytesStream(const void* data, Int64 size) {
  // Leaves the position at 0, since the bytes are copied straight into the block and not through
  // Write. The caller keeps its own data.
  SetSize(size);
  if (size > 0) std::memcpy(FMemory, data, size_t(size));
}

std::string TBytesStream::Bytes() const { return std::string(static_cast<const char*>(FMemory), size_t(FSize)); }

TStringStream::TStringStream(const String& text) {
  WriteString(text);
  // Writing moved the position to the end; reading should start at the beginning of the text.
  FPosition = 0;
}

String TStringStream::DataString() const {
  return UTF8ToString(std::string_view(static_cast<const char*>(FMemory), size_t(FSize)));
}

String TStringStream::ReadString(Integer count) {
  // Count is in bytes, not characters, and is limited to what remains, so a huge count allocates
  // no more than that. A negative count or a position past the end gives an empty string.
  std::string bytes(size_t(std::max<Int64>(0, std::min<Int64>(count, FSize - FPosition))), '\0');
  bytes.resize(size_t(Read(bytes.data(), Integer(bytes.size()))));
  return UTF8ToString(bytes);
}

void TStringStream::WriteString(const String& text) {
  const std::string bytes = StringToUTF8(text);
  // WriteBuffer counts in an Integer, so longer text is refused before the cast could change its
  // length.
  if (bytes.size() > size_t(MaxInt)) throw EWriteError(u"Stream write error");
  WriteBuffer(bytes.data(), Integer(bytes.size()));
}

// --- TStreamAdapter ----------------------------------------------------------

TStreamAdapter::TStreamAdapter(TStream* stream, TStreamOwnership ownership) : FStream(stream), FOwnership(ownership) {}

TStreamAdapter::~TStreamAdapter() {
  if (FOwnership == soOwned) delete FStream;
}

HRESULT TStreamAdapter::Read(void* buffer, Cardinal count, Cardinal* read) {
  // Cleared first so that each failure reports 0, even when a later piece raises after earlier
  // ones were read.
  if (read) *read = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  try {
    Cardinal done = 0;
    // Counts above what one TStream call takes are read in pieces.
    while (done < count) {
      const Integer part = Integer(std::min<Cardinal>(count - done, Cardinal(MaxInt)));
      const Integer n = FStream->Read(static_cast<char*>(buffer) + done, part);
      // The end of the stream is no error: the caller gets S_OK with a smaller count.
      if (n <= 0) break;
      done += Cardinal(n);
    }
    if (read) *read = done;
    return S_OK;
  } catch (const Exception&) {
    return STG_E_READFAULT;
  }
}

HRESULT TStreamAdapter::Write(const void* buffer, Cardinal count, Cardinal* written) {
  if (written) *written = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  try {
    Cardinal done = 0;
    while (done < count) {
      const Integer part = Integer(std::min<Cardinal>(count - done, Cardinal(MaxInt)));
      const Integer n = FStream->Write(static_cast<const char*>(buffer) + done, part);
      if (n <= 0) break;
      done += Cardinal(n);
    }
    if (written) *written = done;
    // Unlike a short read, a short write is an error, though written still tells how much was
    // stored.
    return done == count ? S_OK : STG_E_MEDIUMFULL;
  } catch (const Exception&) {
    return STG_E_WRITEFAULT;
  }
}

HRESULT TStreamAdapter::Seek(Int64 move, Cardinal origin, UInt64* newPosition) {
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  try {
    // The cast works because STREAM_SEEK_SET, CUR and END have the same values 0, 1 and 2 as the
    // TSeekOrigin members.
    const Int64 pos = FStream->Seek(move, TSeekOrigin(origin));
    if (pos < 0) return STG_E_INVALIDFUNCTION;
    if (newPosition) *newPosition = UInt64(pos);
    return S_OK;
  } catch (const Exception&) {
    return STG_E_INVALIDFUNCTION;
  }
}

HRESULT TStreamAdapter::SetSize(UInt64 newSize) {
  if (newSize > UInt64(MaxInt64)) return STG_E_MEDIUMFULL;
  try {
    const Int64 pos = FStream->Position();
    FStream->SetSize(Int64(newSize));
    // Catches streams whose SetSize does nothing, as in the base class. The position is not
    // restored on this path.
    if (FStream->Size() != Int64(newSize)) return STG_E_MEDIUMFULL;
    // The seek pointer stays where it was, even past the new end.
    FStream->SetPosition(pos);
    return S_OK;
  } catch (const Exception&) {
    return STG_E_MEDIUMFULL;
  }
}

HRESULT TStreamAdapter::CopyTo(IStream* dest, UInt64 count, UInt64* read, UInt64* written) {
  if (read) *read = 0;
  if (written) *written = 0;
  if (!dest) return STG_E_INVALIDPOINTER;
  std::vector<char> buf(0x10000);
  UInt64 totalRead = 0, totalWritten = 0;
  HRESULT result = S_OK;
  while (totalRead < count) {
    Cardinal got = 0;
    result = Read(buf.data(), Cardinal(std::min<UInt64>(count - totalRead, buf.size())), &got);
    // Count is an upper limit: reaching the end of the source first stops the loop with S_OK.
    if (result != S_OK || got == 0) break;
    totalRead += got;
    Cardinal put = 0;
    result = dest->Write(buf.data(), got, &put);
    totalWritten += put;
    if (result != S_OK) break;
  }
  // Set after failures too, so the caller can see how far the copy came. Read may exceed written
  // when the destination failed.
  if (read) *read = totalRead;
  if (written) *written = totalWritten;
  return result;
}

// The adapter keeps no buffer of its own, so there is nothing to flush.
HRESULT TStreamAdapter::Commit(Cardinal) { return S_OK; }

HRESULT TStreamAdapter::Stat(TStatStg* stat, Cardinal) {
  if (!stat) return STG_E_INVALIDPOINTER;
  try {
    *stat = TStatStg{};
    // A stream that cannot tell its size returns -1, which would become a huge unsigned number; it
    // is reported as 0.
    stat->cbSize = UInt64(std::max<Int64>(0, FStream->Size()));
    return S_OK;
  } catch (const Exception&) {
    return E_FAIL;
  }
}

std::unique_ptr<TStreamAdapter> CreateStreamOnMemory(const void* data, Int64 size) {
  auto* stream = new TMemoryStream;
  // The adapter owns the stream from here on, so it is freed if SetSize below raises. The raw
  // pointer stays usable for filling the block, which leaves the position at 0.
  auto adapter = std::make_unique<TStreamAdapter>(stream, soOwned);
  if (data && size > 0) {
    stream->SetSize(size);
    std::memcpy(stream->Memory(), data, size_t(size));
  }
  return adapter;
}
