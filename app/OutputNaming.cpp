#include "app/OutputNaming.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/JobTable.h"
#include "app/Settings.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/Strings.h"

namespace OutputNaming {

namespace {

bool RealFoldsCase(const String& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path folder = qvFiles::SystemName(path);
  while (!folder.empty() && !fs::is_directory(folder, error)) {
    const fs::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent;
  }
  if (folder.empty()) return false;
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544e:  // NTFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
      return true;
    default: break;
  }
  // ext4 and f2fs fold case in the folders marked so.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  const bool folds = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
  close(fd);
  return folds;
}

bool (*GFoldsCase)(const String&) = RealFoldsCase;

// Anything at the name: a file, a folder, or a link, dangling or not. An
// output written through a link would land at its target, outside the
// output folder.
bool Occupied(const String& name) {
  struct stat st {};
  return !name.empty() && lstat(qvFiles::SystemName(ExcludeTrailingPathDelimiter(name)).c_str(), &st) == 0;
}

bool IsLink(const String& name) {
  struct stat st {};
  return !name.empty() && lstat(qvFiles::SystemName(ExcludeTrailingPathDelimiter(name)).c_str(), &st) == 0 &&
         S_ISLNK(st.st_mode);
}

}  // namespace

bool FoldsCase(const String& path) { return GFoldsCase(path); }

void SetFoldsCaseProbe(bool (*probe)(const String& path)) { GFoldsCase = probe ? probe : RealFoldsCase; }

bool SameOutputName(const String& a, const String& b) {
  if (a == b) return true;
  return AnsiLowerCase(a) == AnsiLowerCase(b) && FoldsCase(a);
}

bool IsOutputNameUsed(const String& name) {
  for (Integer i = 0; i < JobTableCount; ++i)
    if (SameOutputName(JobTable::Job(i).OutputFile, name)) return true;
  return false;
}

namespace {

// The same file: the same name, or another name of an existing file.
bool SameFile(const String& a, const String& b) {
  if (a == b) return true;
  if (a.empty() || b.empty() || !FileExists(a) || !FileExists(b)) return false;
  std::error_code error;
  return std::filesystem::equivalent(qvFiles::SystemName(a), qvFiles::SystemName(b), error);
}

}  // namespace

bool IsJobSource(const String& name) {
  const bool exists = FileExists(name);
  for (Integer i = 0; i < JobTableCount; ++i) {
    auto reads = [&](const String& source) { return source == name || (exists && SameFile(source, name)); };
    if (reads(JobTable::Job(i).SourceFile)) return true;
    for (Integer f = 0; f < JoinFileCount; ++f) {
      const String source = JobTable::GetJoinFile(i, f);
      if (source.empty()) break;
      if (reads(source)) return true;
    }
  }
  return false;
}

String ThumbnailName(const String& output) { return ChangeFileExt(output, u".THM"); }

namespace {

// The thumbnail of an output of this name would replace a user's file.
bool ThumbnailTaken(const String& name, bool overwrite) {
  const String thumbnail = ThumbnailName(name);
  if (IsJobSource(thumbnail)) return true;
  return !overwrite && Occupied(thumbnail);
}

bool Taken(const String& name, bool overwrite, const std::vector<String>& listed, bool thumbnail) {
  if (IsJobSource(name)) return true;
  if (thumbnail && ThumbnailTaken(name, overwrite)) return true;
  if (overwrite)
    return std::any_of(listed.begin(), listed.end(), [&](const String& other) { return SameOutputName(other, name); });
  // Without leave to overwrite, a file left by an earlier run is kept too.
  return IsOutputNameUsed(name) || Occupied(name);
}

// base + "_" + n + extension for the first n from `first` that `taken`
// refuses not.
template <typename TTaken>
String NextInSeries(const String& base, Integer first, const String& extension, TTaken taken) {
  for (Integer n = first;; ++n) {
    String next = base + u"_" + IntToStr(n) + extension;
    if (!taken(next)) return next;
  }
}

}  // namespace

bool HoldsUserData(const String& name) {
  if (FileExists(name) || IsLink(name)) return true;
  if (!DirectoryExists(name)) return false;
  TSearchRec rec;
  bool any = false;
  for (Integer r = FindFirst(IncludeTrailingPathDelimiter(name) + u"*", faAnyFile, rec); r == 0 && !any;
       r = FindNext(rec))
    any = rec.Name != u"." && rec.Name != u"..";
  FindClose(rec);
  return any;
}

String NameFreeAtStart(const String& queued, Integer jobIndex, bool dvdFolder,
                       const qvApp::TConverterSettings& settings, bool thumbnail) {
  auto taken = [&](const String& name) {
    // A file that a job reads is never written over, not even with leave to
    // overwrite: a join would destroy its own later source, and another row
    // would read this job's output in place of the user's file.
    if (IsJobSource(name)) return true;
    if (thumbnail && ThumbnailTaken(name, settings.Overwrite)) return true;
    if (settings.Overwrite) return false;
    if (Occupied(name)) return true;
    if (dvdFolder && HoldsUserData(ChangeFileExt(name, String()))) return true;
    for (Integer i = 0; i < JobTableCount; ++i)
      if (i != jobIndex && SameOutputName(JobTable::Job(i).OutputFile, name)) return true;
    return false;
  };
  if (!taken(queued)) return queued;
  // A numbered name goes on counting from its own number.
  const String extension = ExtractFileExt(queued);
  String base = ChangeFileExt(queued, String());
  Integer first = 1;
  const size_t bar = base.rfind(u'_');
  const size_t nameStart = base.rfind(PathDelim);
  if (bar != String::npos && (nameStart == String::npos || bar > nameStart) && bar + 1 < base.size() &&
      base.find_first_not_of(u"0123456789", bar + 1) == String::npos && base.size() - bar - 1 <= 9) {
    first = StrToInt(base.substr(bar + 1)) + 1;
    base.resize(bar);
  }
  return NextInSeries(base, first, extension, taken);
}

String ClaimOutputName(const String& queued, Integer jobIndex, bool dvdFolder,
                       const qvApp::TConverterSettings& settings, bool thumbnail, int& handle) {
  handle = -1;
  String name = NameFreeAtStart(queued, jobIndex, dvdFolder, settings, thumbnail);
  if (settings.Overwrite) return name;
  // Each refusal is a file that appeared since the name was found free:
  // the next search passes over it. The bound keeps a folder that refuses
  // every name for another cause from holding the job.
  for (Integer tries = 0; tries < 1000; ++tries) {
    handle = ::open(qvFiles::SystemName(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle >= 0 || errno != EEXIST) return name;
    name = NameFreeAtStart(name, jobIndex, dvdFolder, settings, thumbnail);
  }
  return name;
}

void ReleaseOutputClaim(const String& name, int& handle) {
  if (handle < 0) return;
  struct stat mine {
  }, there{};
  const std::string path = qvFiles::SystemName(name);
  if (::fstat(handle, &mine) == 0 && mine.st_size == 0 && ::lstat(path.c_str(), &there) == 0 &&
      mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
    ::unlink(path.c_str());
  ::close(handle);
  handle = -1;
}

bool WriteNewFile(const String& name, const std::string& bytes, bool overwrite) {
  const std::string path = qvFiles::SystemName(name);
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL | O_NOFOLLOW), 0666);
  if (fd < 0) return false;
  int error = qvFiles::WriteAll(fd, bytes);
  if (::close(fd) != 0 && !error) error = errno;
  if (!error) return true;
  ::unlink(path.c_str());
  errno = error;
  return false;
}

String FrameFolderFreeAtStart(const String& wanted, const qvApp::TConverterSettings& settings) {
  if (settings.Overwrite || !HoldsUserData(wanted)) return wanted;
  return NextInSeries(ExcludeTrailingPathDelimiter(wanted), 1, String(), HoldsUserData);
}

bool ClaimFrameFolder(const String& wanted, const qvApp::TConverterSettings& settings, String& folder) {
  folder = FrameFolderFreeAtStart(wanted, settings);
  if (settings.Overwrite) return ForceDirectories(folder);
  if (!ForceDirectories(ExtractFilePath(ExcludeTrailingPathDelimiter(folder)))) return false;
  // A folder that is there, even an empty one, may be another job's that
  // has not written its first frame yet.
  for (Integer tries = 0; tries < 1000; ++tries) {
    if (::mkdir(qvFiles::SystemName(ExcludeTrailingPathDelimiter(folder)).c_str(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    folder = NextInSeries(ExcludeTrailingPathDelimiter(wanted), 1, String(), Occupied);
  }
  return false;
}

String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const qvApp::TConverterSettings& settings, const std::vector<String>& listed,
                          bool thumbnail) {
  const String suffix = settings.AddSuffix ? u"_" + word : String();
  const String base = ChangeFileExt(fileName, String());
  auto taken = [&](const String& name) { return Taken(name, settings.Overwrite, listed, thumbnail); };
  const String candidate = base + suffix + extension;
  if (!taken(candidate)) return candidate;
  return NextInSeries(base + suffix, 1, extension, taken);
}

String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const std::vector<String>& listed, bool thumbnail) {
  return GenerateOutputFile(fileName, extension, word, Settings::ConverterSettings(), listed, thumbnail);
}

String OutputFolderFor(const String& source, const String& folderText) {
  // "(" marks the source's own folder; a folder the user chose whose name
  // holds one is still where the outputs go.
  if (folderText.find(u'(') != String::npos && !DirectoryExists(folderText)) return ExtractFilePath(source);
  return IncludeTrailingPathDelimiter(folderText);
}

String BuildOutputName(const String& source, const String& folderText, const String& extension,
                       const std::vector<String>& listed, bool thumbnail) {
  String name = ExtractFileName(source);
  size_t dot = name.find(u'.');
  if (dot != String::npos) name.resize(dot);
  return GenerateOutputFile(OutputFolderFor(source, folderText) + name + u"." + extension, u"." + extension, u"new",
                            listed, thumbnail);
}

}  // namespace OutputNaming
