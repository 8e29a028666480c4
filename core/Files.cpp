/*
 * Wraps POSIX file, folder, search and process calls behind functions that take String names,
 * which are turned into the system's byte form before each call. Most failures come back as a
 * return value, with the errno code kept in a per-thread variable that GetLastError and
 * RaiseLastOSError read; WriteAll returns its code instead. The path functions work on the text
 * alone, except that ExpandFileName asks for the current folder. A search starts with FindFirst,
 * which takes a sorted snapshot of the matching names; FindNext walks through that snapshot and
 * FindClose drops it.
 */
#include "core/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Exceptions.h"
#include "core/Utf.h"

namespace {

// Success does not reset this, so the value means something only right after a failure.
thread_local Integer gLastError = 0;

// Call it directly after the failing system call, before anything else can change errno. The false
// result lets callers return it as their own.
bool Fail() {
  gLastError = errno;
  return false;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool StatName(const String& name, struct stat& st) {
  if (name.empty()) {
    gLastError = ENOENT;
    return false;
  }
  if (::stat(qvFiles::SystemName(name).c_str(), &st) != 0) return Fail();
  return true;
}

// Seconds since 1970 (UTC) to a local TDateTime.
TDateTime LocalDateTime(time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  // The offset is the one in force at t itself, daylight saving included. With t = 82800 and an
  // offset of 3600 the sum is 86400, one whole day, which gives 25570.0.
  const Int64 localSeconds = Int64(t) + local.tm_gmtoff;
  return 25569.0 + double(localSeconds) / 86400.0;
}

String StringFromName(const char* s) { return FileNameToString(s); }

// Other letters are left as they are, so MatchesMask ignores case for a to z only.
Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }

}  // namespace

namespace qvFiles {

std::string SystemName(const String& fileName) { return StringToFileName(fileName); }

int WriteAll(int fd, const std::string& bytes) { return WriteAll(fd, {{bytes.data(), bytes.size()}}); }

// Returns 0 once all bytes are written, else an errno value. After an error, part of the data may
// already be in the file.
int WriteAll(int fd, const std::vector<TPiece>& pieces, size_t maxCall) {
  std::vector<iovec> left;
  left.reserve(pieces.size());
  // An empty piece left at the end would lead to a call of zero bytes, whose result of 0 would be
  // reported as ENOSPC.
  for (const TPiece& p : pieces)
    if (p.Size > 0) left.push_back({const_cast<void*>(p.Data), p.Size});
  // With a limit of 0 no piece would ever be added to a call.
  maxCall = std::max<size_t>(maxCall, 1);
  // At most IOV_MAX pieces and maxCall bytes a call, the last piece cut to
  // fit; a short write goes on where it stopped.
  std::vector<iovec> call;
  for (size_t at = 0; at < left.size();) {
    call.clear();
    size_t bytes = 0;
    for (size_t i = at; i < left.size() && call.size() < size_t(IOV_MAX) && bytes < maxCall; ++i) {
      const size_t take = std::min(left[i].iov_len, maxCall - bytes);
      call.push_back({left[i].iov_base, take});
      bytes += take;
    }
    const ssize_t n = ::writev(fd, call.data(), static_cast<int>(call.size()));
    if (n < 0 && errno == EINTR) continue;
    // Each call asks for at least one byte, so a result of 0 means no progress; it ends as an
    // error here instead of looping forever.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    // Moves past what was written. With pieces of 5 and 10 bytes and n = 8, the first is finished
    // and the second goes on 3 bytes in, with 7 left.
    for (size_t done = static_cast<size_t>(n); done > 0;) {
      iovec& v = left[at];
      const size_t taken = std::min(done, v.iov_len);
      v.iov_base = static_cast<char*>(v.iov_base) + taken;
      v.iov_len -= taken;
      done -= taken;
      if (v.iov_len == 0) ++at;
    }
  }
  return 0;
}

struct TFindState {
  std::string Folder;  // with a trailing "/"
  String Mask;
  Integer Attr = 0;
  // Kept as the bytes the system gave, so the lstat on each entry does not depend on a conversion
  // to String and back.
  std::vector<std::string> Names;
  size_t Next = 0;
};

}  // namespace qvFiles

String ExtractFilePath(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  return i == String::npos ? String() : fileName.substr(0, i + 1);
}

// Unlike ExtractFilePath it drops the delimiter, except for the root: "/a/b" gives "/a", but "/b"
// gives "/".
String ExtractFileDir(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  if (i == String::npos) return String();
  return fileName.substr(0, i == 0 ? 1 : i);
}

String ExtractFileName(const String& fileName) {
  const size_t i = fileName.rfind(PathDelim);
  return i == String::npos ? fileName : fileName.substr(i + 1);
}

String ExtractFileExt(const String& fileName) {
  const size_t dot = fileName.rfind(u'.');
  if (dot == String::npos) return String();
  // A dot before the last delimiter belongs to a folder: "/a.b/c" has no extension.
  const size_t delim = fileName.rfind(PathDelim);
  if (delim != String::npos && delim > dot) return String();
  return fileName.substr(dot);
}

// Only the last extension is replaced, and ext must bring its own dot: "a.tar.gz" with ".zip"
// gives "a.tar.zip".
String ChangeFileExt(const String& fileName, const String& ext) {
  const String current = ExtractFileExt(fileName);
  return fileName.substr(0, fileName.size() - current.size()) + ext;
}

String IncludeTrailingPathDelimiter(const String& path) {
  if (!path.empty() && path.back() == PathDelim) return path;
  return path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path) {
  if (!path.empty() && path.back() == PathDelim) return path.substr(0, path.size() - 1);
  return path;
}

// Resolves "." and ".." by text without looking at links: "/a/./b/../c/" becomes "/a/c/". If the
// current folder can't be read, the name comes back unchanged.
String ExpandFileName(const String& fileName) {
  if (fileName.empty()) return String();
  String full = fileName;
  if (full[0] != PathDelim) {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
      if (errno != ERANGE) return fileName;
      buf.resize(buf.size() * 2);
    }
    full = IncludeTrailingPathDelimiter(StringFromName(buf.data())) + full;
  }
  std::vector<String> parts;
  size_t start = 1;
  while (start <= full.size()) {
    size_t end = full.find(PathDelim, start);
    if (end == String::npos) end = full.size();
    const String part = full.substr(start, end - start);
    if (part == u"..") {
      // A ".." at the root stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  String result;
  for (const String& p : parts) result += PathDelim + p;
  // A name that ended in a delimiter (or "." / "..") names a folder: keep that.
  const bool folder = full.back() == PathDelim || full.ends_with(u"/.") || full.ends_with(u"/..");
  if (result.empty() || folder) result += PathDelim;
  return result;
}

// True for anything that is not a folder, devices included.
bool FileExists(const String& fileName) {
  struct stat st;
  if (!StatName(fileName, st)) return false;
  if (S_ISDIR(st.st_mode)) {
    gLastError = EISDIR;
    return false;
  }
  return true;
}

bool DirectoryExists(const String& directory) {
  struct stat st;
  if (!StatName(directory, st)) return false;
  if (!S_ISDIR(st.st_mode)) {
    gLastError = ENOTDIR;
    return false;
  }
  return true;
}

bool CreateDir(const String& directory) {
  if (::mkdir(qvFiles::SystemName(directory).c_str(), 0777) != 0) return Fail();
  return true;
}

// Works up to the nearest folder that exists, then creates downwards. If only "/a" exists,
// "/a/b/c" first recurses for "/a/b" and then makes "c". The absolute name ensures that the
// recursion ends, at the root at the latest.
bool ForceDirectories(const String& directory) {
  if (directory.empty()) {
    gLastError = ENOENT;
    return false;
  }
  const String full = ExpandFileName(directory);
  if (DirectoryExists(full)) return true;
  const String dir = ExcludeTrailingPathDelimiter(full);
  const String parent = ExtractFileDir(dir);
  if (parent != dir && !ForceDirectories(parent)) return false;
  // Another process may have made it meanwhile; that is success too.
  return CreateDir(dir) || DirectoryExists(dir);
}

bool RemoveDir(const String& directory) {
  if (::rmdir(qvFiles::SystemName(ExcludeTrailingPathDelimiter(directory)).c_str()) != 0) return Fail();
  return true;
}

// Removes a symbolic link itself, not its target.
bool DeleteFile(const String& fileName) {
  if (::unlink(qvFiles::SystemName(fileName).c_str()) != 0) return Fail();
  return true;
}

bool RenameFile(const String& oldName, const String& newName) {
  // Renaming onto an existing file fails, as the framework's callers expect.
  const std::string target = qvFiles::SystemName(newName);
  struct stat st;
  // lstat does not follow links, so even a dangling link counts as an existing target.
  if (::lstat(target.c_str(), &st) == 0) {
    gLastError = EEXIST;
    return false;
  }
  if (::rename(qvFiles::SystemName(oldName).c_str(), target.c_str()) != 0) return Fail();
  return true;
}

// Gives -1 for a folder as well as for a name that can't be examined.
Int64 FileSize(const String& fileName) {
  struct stat st;
  if (!StatName(fileName, st) || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

bool FileAge(const String& fileName, TDateTime& dateTime) {
  struct stat st;
  if (!StatName(fileName, st)) return false;
  dateTime = LocalDateTime(st.st_mtime);
  return true;
}

bool MatchesMask(const String& name, const String& mask) {
  if (mask == u"*.*" || mask == u"*") return true;
  // Iterative wildcard match with one back-track point for the last "*".
  size_t n = 0, m = 0, starM = String::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || AsciiUpper(mask[m]) == AsciiUpper(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      // The star first stands for nothing; its place and the name position are noted for a later
      // retry.
      starM = m++;
      starN = n;
    } else if (starM != String::npos) {
      // On a mismatch the last star takes one more character. For "aab" against "*ab", the second
      // "a" fails against "b", so matching restarts at the second character and succeeds.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

namespace {

// Fills rec with the next entry that passes the filter; ENOENT at the end.
Integer FindMatching(TSearchRec& rec) {
  // The handle must be set: FindFirst fills it and FindNext checks it.
  qvFiles::TFindState& s = *rec.FindHandle;
  while (s.Next < s.Names.size()) {
    const std::string& name = s.Names[s.Next++];
    struct stat st;
    const std::string full = s.Folder + name;
    if (::lstat(full.c_str(), &st) != 0) continue;  // gone since the listing
    Integer attr = 0;
    bool link = false;
    if (S_ISLNK(st.st_mode)) {
      link = true;
      struct stat target;
      // Size, time and kind then come from the target. A dangling link keeps its own data and so
      // counts as faSysFile below.
      if (::stat(full.c_str(), &target) == 0) st = target;
    }
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    if (link) attr |= faSymLink;
    if (name[0] == '.' && name != "." && name != "..") attr |= faHidden;
    if (::access(full.c_str(), W_OK) != 0 && errno == EACCES) attr |= faReadOnly;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) attr |= faSysFile;
    if (attr == 0) attr = faNormal;
    // Requested bits add entries and do not restrict the result: asking for faDirectory returns
    // folders as well as plain files. Read-only files and links are not filtered out for being so.
    if (attr & ~s.Attr & (faDirectory | faHidden | faSysFile)) continue;
    rec.Name = StringFromName(name.c_str());
    rec.Size = S_ISDIR(st.st_mode) ? 0 : Int64(st.st_size);
    rec.Attr = attr;
    rec.Time = LocalDateTime(st.st_mtime);
    rec.ExcludeAttr = ~s.Attr & (faDirectory | faHidden | faSysFile);
    return 0;
  }
  gLastError = ENOENT;
  return ENOENT;
}

}  // namespace

Integer FindFirst(const String& path, Integer attr, TSearchRec& rec) {
  FindClose(rec);
  auto state = std::make_unique<qvFiles::TFindState>();
  const String folder = ExtractFilePath(path);
  state->Folder = qvFiles::SystemName(folder.empty() ? String(u"./") : folder);
  state->Mask = ExtractFileName(path);
  state->Attr = attr;
  DIR* dir = ::opendir(state->Folder.c_str());
  if (!dir) {
    gLastError = errno;
    return gLastError;
  }
  // The whole folder is listed up front, so the caller may delete or rename entries while looping;
  // entries added later are not found.
  while (dirent* e = ::readdir(dir)) {
    if (MatchesMask(StringFromName(e->d_name), state->Mask)) state->Names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting by bytes makes it repeatable.
  std::sort(state->Names.begin(), state->Names.end());
  rec.FindHandle = std::move(state);
  const Integer result = FindMatching(rec);
  // After a failed start there is nothing to close, and FindNext returns EBADF.
  if (result != 0) rec.FindHandle.reset();
  return result;
}

Integer FindNext(TSearchRec& rec) {
  if (!rec.FindHandle) {
    gLastError = EBADF;
    return EBADF;
  }
  return FindMatching(rec);
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

String TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || !*tmp) tmp = "/tmp";
  return IncludeTrailingPathDelimiter(StringFromName(tmp));
}

namespace {

std::string ExecutableName() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    // readlink cuts a long path without an error, so a completely filled buffer is retried at
    // double the size. It adds no terminator either, hence the explicit length.
    if (size_t(n) < buf.size()) return std::string(buf.data(), size_t(n));
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  // Each argument ends in a zero byte, and empty ones are kept: "a", "" and "b" give three
  // entries.
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace

String ProgramFolder() { return ExtractFilePath(FileNameToString(ExecutableName())); }

// Index 0 is the path of the running executable, not the name it was started by. An index out of
// range gives an empty string.
String ParamStr(Integer index) {
  if (index == 0) return FileNameToString(ExecutableName());
  const std::vector<std::string> args = CommandLine();
  if (index < 0 || size_t(index) >= args.size()) return String();
  return FileNameToString(args[size_t(index)]);
}

Integer ParamCount() {
  const size_t n = CommandLine().size();
  // The program name is not counted, so the last valid index for ParamStr equals this count.
  return n == 0 ? 0 : Integer(n - 1);
}

Integer GetLastError() { return gLastError; }

void SetLastError(Integer code) { gLastError = code; }

String SysErrorMessage(Integer code) {
  char buf[256];
  // The GNU strerror_r returns its text, which need not be in buf.
  return UTF8ToString(strerror_r(code, buf, sizeof buf));
}

void RaiseLastOSError() { RaiseLastOSError(gLastError); }

void RaiseLastOSError(Integer code) {
  // With no code recorded, the exception carries a general text and ErrorCode is not set here.
  if (code == 0) {
    EOSError e(u"A call to an OS function failed");
    throw e;
  }
  EOSError e(u"System Error.  Code: " + UTF8ToString(std::to_string(code)) + u".\n" + SysErrorMessage(code));
  e.ErrorCode = Cardinal(code);
  throw e;
}
