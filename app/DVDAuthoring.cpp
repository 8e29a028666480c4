#include "app/DVDAuthoring.h"

#include <filesystem>
#include <cstring>
#include <set>
#include <string>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/JobTable.h"
#include "core/Env.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/Process.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"

namespace DVDAuthoring {

namespace {

// Below this much room a failed write is taken for a full disk: dvdauthor
// writes whole sectors through a buffer, so a full device keeps less.
constexpr Int64 FullDiskMargin = 1 << 20;

bool Contains(const String& text, const Char* part) { return text.find(part) != String::npos; }

// Every entry under a folder, by path; nothing for a missing folder.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> entries;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    entries.insert(it->path().string());
  return entries;
}

// Removes what a failed run added under the folder (the folder too when the
// run made it), deepest first; what was there before stays.
void RemoveAdded(const std::string& folder, const std::set<std::string>& before, bool folderMade) {
  const std::set<std::string> after = FolderEntries(folder);
  std::error_code ec;
  for (auto it = after.rbegin(); it != after.rend(); ++it)
    if (!before.count(*it)) std::filesystem::remove(*it, ec);
  if (folderMade) std::filesystem::remove(folder, ec);
}

// Free bytes for an unprivileged writer on the folder's device; -1 unknown.
Int64 FreeBytes(const std::string& folder) {
  struct statvfs fs;
  if (::statvfs(folder.c_str(), &fs) != 0) return -1;
  return static_cast<Int64>(fs.f_bavail) * static_cast<Int64>(fs.f_frsize);
}

// XML 1.0 carries no control characters but tab, line feed and carriage
// return, and a lone surrogate would reach the disk as a different name.
bool AppendEscaped(std::string& out, const String& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
  }
  std::string utf8 = StringToUTF8(text);
  for (char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += ch;
    }
  }
  return true;
}

bool IsExecutable(const String& file) {
  return FileExists(file) && access(qvFiles::SystemName(file).c_str(), X_OK) == 0;
}

// The name as dvdauthor is given it: the name itself when the description
// can carry it, else a link to it inside the run's private folder. The
// description is Unicode text, and a file name is the system's bytes: one
// that is not UTF-8 ("caf\xe9") or holds a control character has no place
// in it. Empty when the link cannot be made.
String NameForDescription(const String& name, const TAuthoringFolder& folder, const char* link) {
  std::string unused;
  if (AppendEscaped(unused, name)) return name;
  if (::symlinkat(qvFiles::SystemName(name).c_str(), folder.Handle(), link) != 0) return String();
  return folder.Path() + UTF8ToString(link);
}

// A relative name made absolute from our folder, as a child started in
// another folder must be given it.
String Absolute(const String& name) { return name.empty() || name[0] == PathDelim ? name : ExpandFileName(name); }

}  // namespace

bool DiscTargetOf(const String& outputCell, const String& variant, TDiscTarget& target) {
  target = TDiscTarget();
  target.Target = outputCell;
  if (outputCell == u"DVD") {
    if (Contains(variant, u"DVD(NTSC 16:9)") || Contains(variant, u"DVD(NTSC 4:3)"))
      target.NTSC = true;
    else if (!Contains(variant, u"DVD(PAL 16:9)") && !Contains(variant, u"DVD(PAL 4:3)"))
      return false;
    target.FrameAspectRatio = Contains(variant, u"16:9") ? u"16:9" : u"4:3";
    target.FrameSize = target.NTSC ? u"720x480" : u"720x576";
    target.ScaleFilter = target.NTSC ? u"scale=720:480" : u"scale=720:576";
    return true;
  }
  const bool vcd = outputCell == u"VCD";
  if (!vcd && outputCell != u"SVCD") return false;
  target.NTSC = Contains(variant, u"NTSC");
  if (vcd) {
    target.FrameSize = target.NTSC ? u"352x240" : u"352x288";
    target.ScaleFilter = target.NTSC ? u"scale=352:240" : u"scale=352:288";
  } else {
    target.FrameSize = target.NTSC ? u"480x480" : u"480x576";
    target.ScaleFilter = target.NTSC ? u"scale=480:480" : u"scale=480:576";
  }
  return true;
}

String AuthoringBase() {
  const String runtime = GetEnvironmentVariable(u"XDG_RUNTIME_DIR");
  // Absolute: the description's path is handed to dvdauthor, which runs in
  // the program's folder, not ours.
  return !runtime.empty() && runtime[0] == u'/' ? IncludeTrailingPathDelimiter(runtime)
                                                : IncludeTrailingPathDelimiter(Absolute(TempFolder()));
}

}  // namespace DVDAuthoring

TAuthoringFolder::TAuthoringFolder() {
  std::string name = qvFiles::SystemName(DVDAuthoring::AuthoringBase()) + "quenvar-dvd-XXXXXX";
  if (!::mkdtemp(name.data())) return;
  // Held open, so that the description goes into this folder even if its
  // name were swapped for a link meanwhile.
  FHandle = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (FHandle < 0) {
    ::rmdir(name.c_str());
    return;
  }
  FPath = FileNameToString(name) + u"/";
}

TAuthoringFolder::~TAuthoringFolder() {
  if (FHandle < 0) return;
  // Only what an authoring run puts there: files, never a tree to walk.
  if (DIR* dir = ::fdopendir(::dup(FHandle))) {
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(dir);
    for (const std::string& n : names) ::unlinkat(FHandle, n.c_str(), 0);
  }
  ::close(FHandle);
  ::rmdir(qvFiles::SystemName(ExcludeTrailingPathDelimiter(FPath)).c_str());
}

namespace DVDAuthoring {

String WriteDVDAuthorXML(const TAuthoringFolder& folder, const String& destination, const String& mpegFile) {
  if (!folder.Made()) return folder.Path();
  std::string dest, file;
  if (!AppendEscaped(dest, destination) || !AppendEscaped(file, mpegFile)) return folder.Path();
  const std::string text = "<dvdauthor dest =  \"" + dest +
                           "\">\r\n"
                           " <vmgm />\r\n"
                           "   <titleset>\r\n"
                           "       <titles>\r\n"
                           "           <pgc>\r\n"
                           "                   <vob file = \"" +
                           file +
                           "\" chapters=\"0\" />\r\n"
                           "                      <post>exit; </post>\r\n"
                           "           </pgc>\r\n"
                           "       </titles>\r\n"
                           "  </titleset>\r\n"
                           "</dvdauthor>\r\n";
  // A new file in the private folder: never one that was there, nor a link.
  const int fd = ::openat(folder.Handle(), "makedvd.xml", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return folder.Path();
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 || done != text.size()) {
    ::unlinkat(folder.Handle(), "makedvd.xml", 0);
    return folder.Path();
  }
  return folder.Path() + u"makedvd.xml";
}

String FindDVDAuthorProgram() {
  const String local = ProgramFolder() + u"dvdauthor";
  if (IsExecutable(local)) return local;
  const String path = GetEnvironmentVariable(u"PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(PathSep, start);
    if (end == String::npos) end = path.size();
    const String dir = path.substr(start, end - start);
    // An empty entry is the current folder, which we do not search.
    if (!dir.empty()) {
      // A relative entry names a folder of ours; the child starts in another.
      const String candidate = IncludeTrailingPathDelimiter(Absolute(dir)) + u"dvdauthor";
      if (IsExecutable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return String();
}

bool ExecuteAndWait(const String& program, const std::vector<String>& arguments, Integer& exitCode, String& output,
                    String& errorText, const std::vector<String>& environment) {
  TProcess process;
  process.SetProgram(program);
  process.Arguments() = arguments;
  process.Environment() = environment;
  process.SetHideWindow(true);
  process.SetCurrentDirectory(ExcludeTrailingPathDelimiter(ProgramFolder()));
  exitCode = -1;
  if (!process.Start()) {
    errorText = process.ErrorMessage();
    return false;
  }
  process.WaitFor();
  exitCode = process.ExitCode();
  output = UTF8ToString(process.Output() + process.ErrorOutput());
  return true;
}

String ErrorLines(const String& output) {
  String lines;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find(u'\n', start);
    if (end == String::npos) end = output.size();
    String line = output.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (line.compare(0, 4, u"ERR:") == 0) lines += (lines.empty() ? String() : String(u"\n\r")) + line;
    start = end + 1;
  }
  return lines;
}

TDVDAuthoringResult RunDVDAuthoring(const String& destinationAsGiven, const String& mpegFileAsGiven,
                                    const String& videoFormat) {
  TDVDAuthoringResult result;
  // dvdauthor runs in the program's folder: a name relative to ours would
  // be read or written there.
  const String destination = Absolute(destinationAsGiven), mpegFile = Absolute(mpegFileAsGiven);
  try {
    const std::string folder = qvFiles::SystemName(ExcludeTrailingPathDelimiter(destination));
    const bool folderMade = !DirectoryExists(destination);
    const std::set<std::string> before = FolderEntries(folder);
    // A failed run leaves no half-written title behind.
    bool authored = false;
    auto cleanUp = ScopeExit([&] {
      if (!authored) RemoveAdded(folder, before, folderMade);
    });
    if (!ForceDirectories(destination)) {
      result.ErrorText = u"Cannot create the folder \"" + destination + u"\".";
      return result;
    }
    // The description lives in a folder of this run alone, gone when it ends.
    const TAuthoringFolder work;
    if (!work.Made()) {
      result.ErrorText = u"Cannot create a private folder for the DVD description in \"" +
                         ExcludeTrailingPathDelimiter(AuthoringBase()) + u"\".";
      return result;
    }
    const String xmlDestination = NameForDescription(destination, work, "dvd");
    const String xmlMpeg = NameForDescription(mpegFile, work, "title.mpg");
    const String xml =
        xmlDestination.empty() || xmlMpeg.empty() ? String() : WriteDVDAuthorXML(work, xmlDestination, xmlMpeg);
    if (ExtractFileName(xml) != u"makedvd.xml") {
      result.ErrorText = u"Cannot write the DVD description for \"" + mpegFile + u"\".";
      return result;
    }
    const String program = FindDVDAuthorProgram();
    if (program.empty()) {
      result.ErrorText = u"The program dvdauthor was not found.";
      return result;
    }
    // dvdauthor needs the norm for the menu set that the description asks
    // for; the child alone gets it. (Handed over through "env", a program
    // path holding "=" would be taken for a variable.)
    Integer exitCode = -1;
    String output, error;
    if (!ExecuteAndWait(program, {u"-x", xml}, exitCode, output, error, {u"VIDEO_FORMAT=" + videoFormat})) {
      result.ErrorText = error;
      return result;
    }
    result.Log = output;
    // Its banner and progress lines would bury the cause in the row.
    const String errors = ErrorLines(output);
    // dvdauthor tells a full disk as "Error 0 -- Success -- writing data":
    // the device says it.
    const Int64 free = FreeBytes(folder);
    if ((exitCode != 0 || !FileExists(IncludeTrailingPathDelimiter(destination) + u"VIDEO_TS/VIDEO_TS.IFO")) &&
        free >= 0 && free < FullDiskMargin) {
      result.ErrorText = u"Cannot write the DVD folder \"" + destination + u"\": no space left on the device.";
      return result;
    }
    if (exitCode != 0) {
      result.ErrorText = errors.empty() ? u"dvdauthor failed with exit code " + IntToStr(exitCode) + u"." : errors;
      return result;
    }
    if (!FileExists(IncludeTrailingPathDelimiter(destination) + u"VIDEO_TS/VIDEO_TS.IFO")) {
      result.ErrorText = u"dvdauthor left no VIDEO_TS/VIDEO_TS.IFO." + (errors.empty() ? String() : u"\n\r" + errors);
      return result;
    }
    result.Succeeded = true;
    authored = true;
  } catch (const std::exception& e) {
    result.Succeeded = false;
    result.ErrorText = UTF8ToString(e.what());
  }
  return result;
}

TDVDAuthoringResult AuthorDVDJob(Integer jobIndex) { return AuthorDVDJob(ListviewItemsInfo(JobTable::Job(jobIndex))); }

TDVDAuthoringResult AuthorDVDJob(const ListviewItemsInfo& job) {
  TDiscTarget target;
  const bool ntsc = DiscTargetOf(u"DVD", job.VideoSize, target) && target.NTSC;
  return RunDVDAuthoring(ChangeFileExt(job.OutputFile, String()), job.OutputFile, ntsc ? u"NTSC" : u"PAL");
}

String DVDFolderRefusal(const String& mpegFile) {
  const String folder = ExcludeTrailingPathDelimiter(Absolute(ChangeFileExt(mpegFile, String())));
  const size_t bytes = qvFiles::SystemName(folder).size();
  if (bytes <= static_cast<size_t>(LongestDVDFolderName)) return String();
  return u"The DVD folder \"" + folder + u"\" has a name of " + IntToStr(static_cast<Int64>(bytes)) +
         u" bytes, longer than the " + IntToStr(LongestDVDFolderName) +
         u" that dvdauthor can write into: choose an output folder with a shorter name.";
}

String FinishDVDAuthoring(const TDVDAuthoringResult& result, const String& mpegFile) {
  if (!result.Succeeded) return u"Fail";
  DeleteFile(mpegFile);
  return u"Success";
}

}  // namespace DVDAuthoring
