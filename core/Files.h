#pragma once
// Files, folders and paths. Names are UTF-16 here and UTF-8 to the system;
// the separator is "/". Calls that fail keep the system error for GetLastError.

#include <memory>
#include <string_view>
#include <vector>

#include "core/Types.h"

constexpr Char PathDelim = u'/';
constexpr Char PathSep = u':';

// "/a/b.txt" -> "/a/" (with the trailing delimiter), "b.txt" -> "".
String ExtractFilePath(const String& fileName);
// "/a/b.txt" -> "/a", "/b" -> "/".
String ExtractFileDir(const String& fileName);
String ExtractFileName(const String& fileName);
// The extension with its dot; a dot in a folder name is not an extension.
String ExtractFileExt(const String& fileName);
// Replaces (or adds) the extension; ext carries its dot, "" removes it.
String ChangeFileExt(const String& fileName, const String& ext);
String IncludeTrailingPathDelimiter(const String& path);
String ExcludeTrailingPathDelimiter(const String& path);
// An absolute name with "." and ".." resolved and doubled delimiters removed;
// relative names start at the current folder. Links are not followed.
String ExpandFileName(const String& fileName);

bool FileExists(const String& fileName);  // a file (not a folder)
bool DirectoryExists(const String& directory);
// Creates the folder and any missing parents; true when it exists afterwards.
bool ForceDirectories(const String& directory);
bool CreateDir(const String& directory);
bool RemoveDir(const String& directory);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
// Size in bytes, -1 when there is no such file.
Int64 FileSize(const String& fileName);
// Last modification as local time; false when there is no such file.
bool FileAge(const String& fileName, TDateTime& dateTime);

// File attributes of TSearchRec.Attr and the FindFirst filter.
constexpr Integer faReadOnly = 0x01;
constexpr Integer faHidden = 0x02;  // names that start with a dot
constexpr Integer faSysFile = 0x04;
constexpr Integer faVolumeID = 0x08;
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;
constexpr Integer faNormal = 0x80;
constexpr Integer faSymLink = 0x400;
constexpr Integer faAnyFile = 0x1FF;

namespace qvFiles {
struct TFindState;
}

struct TSearchRec {
  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;

  String Name;  // the name within its folder
  Int64 Size = 0;
  Integer Attr = 0;
  TDateTime Time = 0;  // last modification, local time
  Integer ExcludeAttr = 0;
  std::unique_ptr<qvFiles::TFindState> FindHandle;
};

// Lists the entries of a folder whose names match the mask's last part ("*"
// any run, "?" one character, matched without regard to ASCII case; "*.*"
// matches every name). Plain files always match; folders only with
// faDirectory in attr, dot-files only with faHidden. Entries come sorted by
// name. Returns 0, or the system error (ENOENT when nothing matches).
Integer FindFirst(const String& path, Integer attr, TSearchRec& rec);
Integer FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
// The mask rule of FindFirst, for one name.
bool MatchesMask(const String& name, const String& mask);

// TMPDIR, else /tmp, with a trailing delimiter.
String TempFolder();
// The folder of the running program, with a trailing delimiter.
String ProgramFolder();
// 0: the program's full file name; 1..ParamCount(): its arguments.
String ParamStr(Integer index);
Integer ParamCount();

// The error (errno) of the last failed core call, per thread.
Integer GetLastError();
void SetLastError(Integer code);
// The system's text for an error code.
String SysErrorMessage(Integer code);
// Raises EOSError "System Error.  Code: %d.\n%s" for the code (the last error
// when none is given).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(Integer code);

namespace qvFiles {
// A name as the system takes it.
std::string SystemName(const String& fileName);
// Writes all the bytes to an open file: 0, or the cause of the write that
// failed (ENOSPC where the system took nothing without saying why).
int WriteAll(int fd, const std::string& bytes);
// A piece of the bytes to write: where it is and how long.
struct TPiece {
  const void* Data;
  size_t Size;
};
// The most bytes handed to the system in one call. A call of megabytes
// costs the kernel far more time than the same bytes in calls of this size.
inline constexpr size_t WriteCallBytes = 256 * 1024;
// Writes the pieces one after another as one stretch of the file, gathered
// by the system from where they lie (no copy of them made first), at most
// maxCall bytes a call; the same answer as above.
int WriteAll(int fd, const std::vector<TPiece>& pieces, size_t maxCall = WriteCallBytes);
}  // namespace qvFiles
