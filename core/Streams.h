#pragma once
// Streams: the abstract TStream and its concrete kinds, and the COM-style
// IStream that imaging code reads pictures through.

#include <memory>

#include "core/Object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  QV_CLASS(TStream, TObject)
 public:
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual Integer Read(void* buffer, Integer count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual Integer Write(const void* buffer, Integer count) = 0;
  // Returns the new position, or -1 when the move is refused (a negative
  // position, or a device that cannot seek); the position is then unchanged.
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 newSize);

  // Read or write exactly count bytes: a short read raises EReadError
  // ("Stream read error"), a short write EWriteError ("Stream write error").
  void ReadBuffer(void* buffer, Integer count);
  void WriteBuffer(const void* buffer, Integer count);
  // Copies count bytes from source (all of it from its start when count is 0).
  Int64 CopyFrom(TStream* source, Int64 count);
};

// TFileStream modes: one access mode, optionally or-ed with a share flag.
// Linux has no share modes; the flags are accepted and ignored.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

// A stream over a POSIX file descriptor it does not own.
class THandleStream : public TStream {
  QV_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(int handle) : FHandle(handle) {}
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  // Truncates or extends the file; raises EStreamError when the system refuses.
  void SetSize(Int64 newSize) override;
  int Handle() const { return FHandle; }

 protected:
  THandleStream() = default;
  int FHandle = -1;
};

// A file opened by name. A failure raises EFCreateError
// ("Cannot create file \"%s\". %s") or EFOpenError ("Cannot open file \"%s\". %s")
// with the full file name and the system's text for the error.
class TFileStream : public THandleStream {
  QV_CLASS(TFileStream, THandleStream)
 public:
  TFileStream(const String& fileName, Word mode);
  TFileStream(const String& fileName, Word mode, Cardinal rights);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
};

// A stream over one block of memory.
class TCustomMemoryStream : public TStream {
  QV_CLASS(TCustomMemoryStream, TStream)
 public:
  Integer Read(void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream* stream);
  void SaveToFile(const String& fileName);

 protected:
  void SetPointer(void* memory, Int64 size);
  void* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

// A memory stream that owns its block and grows it by capacity.
class TMemoryStream : public TCustomMemoryStream {
  QV_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  Integer Write(const void* buffer, Integer count) override;
  // Bytes added by growing are zero. A position past the new end moves to it.
  void SetSize(Int64 newSize) override;
  void Clear();
  // Replaces the content with the whole of the stream (from its start) or file.
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const String& fileName);
  Int64 Capacity() const { return FCapacity; }
  void SetCapacity(Int64 newCapacity);

 private:
  Int64 FCapacity = 0;
};

// A memory stream seeded with and read back as bytes.
class TBytesStream : public TMemoryStream {
  QV_CLASS(TBytesStream, TMemoryStream)
 public:
  TBytesStream() = default;
  TBytesStream(const void* data, Int64 size);
  std::string Bytes() const;
};

// Text in a memory stream as UTF-8 bytes.
class TStringStream : public TMemoryStream {
  QV_CLASS(TStringStream, TMemoryStream)
 public:
  explicit TStringStream(const String& text = String());
  // The whole content, decoded from UTF-8.
  String DataString() const;
  // Reads up to count bytes from the position and decodes them.
  String ReadString(Integer count);
  void WriteString(const String& text);
};

// COM-style status codes of IStream.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);

constexpr Cardinal STREAM_SEEK_SET = 0;
constexpr Cardinal STREAM_SEEK_CUR = 1;
constexpr Cardinal STREAM_SEEK_END = 2;
constexpr Integer STGTY_STREAM = 2;
constexpr Cardinal STATFLAG_DEFAULT = 0;
constexpr Cardinal STATFLAG_NONAME = 1;

struct TStatStg {
  Integer type = STGTY_STREAM;
  UInt64 cbSize = 0;
};

// The stream interface the imaging layer reads and writes through. Interfaces
// are not reference counted: whoever creates one frees it.
class IStream {
 public:
  virtual ~IStream() = default;
  virtual HRESULT Read(void* buffer, Cardinal count, Cardinal* read) = 0;
  virtual HRESULT Write(const void* buffer, Cardinal count, Cardinal* written) = 0;
  virtual HRESULT Seek(Int64 move, Cardinal origin, UInt64* newPosition) = 0;
  virtual HRESULT SetSize(UInt64 newSize) = 0;
  virtual HRESULT CopyTo(IStream* dest, UInt64 count, UInt64* read, UInt64* written) = 0;
  virtual HRESULT Commit(Cardinal flags) = 0;
  virtual HRESULT Stat(TStatStg* stat, Cardinal flags) = 0;
};

enum TStreamOwnership { soReference, soOwned };

// IStream over a TStream. Exceptions of the stream become error codes.
class TStreamAdapter : public TObject, public IStream {
  QV_CLASS(TStreamAdapter, TObject)
 public:
  explicit TStreamAdapter(TStream* stream, TStreamOwnership ownership = soReference);
  ~TStreamAdapter() override;
  TStream* Stream() const { return FStream; }

  HRESULT Read(void* buffer, Cardinal count, Cardinal* read) override;
  HRESULT Write(const void* buffer, Cardinal count, Cardinal* written) override;
  HRESULT Seek(Int64 move, Cardinal origin, UInt64* newPosition) override;
  HRESULT SetSize(UInt64 newSize) override;
  HRESULT CopyTo(IStream* dest, UInt64 count, UInt64* read, UInt64* written) override;
  HRESULT Commit(Cardinal flags) override;
  HRESULT Stat(TStatStg* stat, Cardinal flags) override;

 private:
  TStream* FStream;
  TStreamOwnership FOwnership;
};

// An IStream over a growable memory block of its own, seeded with a copy of
// size bytes at data (none when data is null). The stream starts at 0.
std::unique_ptr<TStreamAdapter> CreateStreamOnMemory(const void* data = nullptr, Int64 size = 0);
