#pragma once
// File names for the media libraries, and the "unicode" file protocol.
//
// The libraries take names as 8-bit C strings: every name goes to them as
// UTF-8 in a buffer of the caller as long as the system's longest path
// (at most 4095 bytes and a zero).
// A name of the form "unicode:<field>:<path>" is opened by the engine itself
// through an I/O context over the operating system's file functions.

#include <sys/types.h>

#include "core/Types.h"

struct AVIOContext;

namespace UnicodeProtocol {

constexpr Integer FileNameBufferSize = 4096;
using TFileNameBuffer = char[FileNameBufferSize];

// False (and an empty buffer) when the UTF-8 form needs more than 4095 bytes.
bool FileNameToUTF8(const String& AName, TFileNameBuffer& ABuffer);
String UTF8ToFileName(const char* AText);

// Why the source of this name (as the libraries take it) is refused: a
// local name of something that is neither a regular file, a block device
// nor a folder. Opening a named pipe blocks until a writer comes, and a
// character device never ends. Empty when it may be opened.
String RefusedSource(const String& AName, const char* ALibraryName);

// Leaves an already registered "unicode" protocol alone. The libraries take
// no protocol from outside: the engine knows the names itself (IsProtocolURL)
// wherever it opens a file, so this only records that the protocol is on.
void Register();
bool Registered();
// True for a name that the protocol opens.
bool IsProtocolURL(const char* AURL);

// The protocol's state for one opened file.
struct TUnicodeContext {
  int Handle = -1;
  // The system's cause (an errno) of the last operation that failed.
  int Error = 0;
  // The cause of the first write or move in the file through the I/O
  // context that failed: a muxer may not look at what a seek returns.
  int Failure = 0;
  // The file's size when FinishIO closed its handle.
  Int64 ClosedSize = -1;
};

// The system's write(), or a test's stand-in for it (a disk that fills, a
// counter of calls); nullptr puts the system's back. Every write of the
// protocol goes through it.
using TSystemWrite = ssize_t (*)(int AHandle, const void* ABuffer, size_t ASize);
void SetSystemWrite(TSystemWrite AWrite);

// Open flags: 1 read, 2 write, 3 both; writing creates the file anew.
// 0, or -2 when the file cannot be opened (or its name is too long).
int Open(TUnicodeContext& AContext, const char* AURL, int AFlags);
// -1 on failure, with the cause in AContext.Error.
int Read(TUnicodeContext& AContext, unsigned char* ABuffer, int ASize);
// Writes all ASize bytes (what the system takes in part is retried) or
// fails: ASize or -1; a system that takes nothing without saying why is
// taken for a full disk (ENOSPC).
int Write(TUnicodeContext& AContext, const unsigned char* ABuffer, int ASize);
// Whence 0, 1, 2 move the position; 65536 asks for the size. -1 on failure.
Int64 Seek(TUnicodeContext& AContext, Int64 APosition, int AWhence);
int Close(TUnicodeContext& AContext);

// An I/O context of the format library over the protocol; nullptr with
// AError set (-2 for a file that cannot be opened) on failure.
AVIOContext* OpenIO(const char* AURL, int AFlags, int& AError);
// The same over a file the caller opened for reading and writing (an output
// it created for a job); the context owns the handle from here on, and
// closes it on failure too.
AVIOContext* HandleIO(int AHandle, int& AError);
// Writes out what the context holds and closes its file (the context stays
// for the size and the position): 0, or the library's code of the first
// failure of the output, a write before this one's included. A context of
// another kind is flushed only.
int FinishIO(AVIOContext* AContext);
// Closes the file and frees the context; the pointer becomes null.
void CloseIO(AVIOContext*& AContext);

}  // namespace UnicodeProtocol
