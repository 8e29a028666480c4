// Drives and volumes of this system under drive letters: the root file
// system, the optical drives and the mounted discs, with the discs' own
// volume labels; disc arrival and removal noticed as the mount table changes.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <thread>

#include "core/Env.h"
#include "core/Files.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/shell/DiscLabel.h"
#include "platform/shell/ShellPrivate.h"

namespace {

struct TMountEntry {
  String Source, Target, FsType;
};

struct TDrive {
  Char Letter = 0;
  UINT Type = DRIVE_UNKNOWN;
  String Key;
  String Device;      // what holds the volume: a device or an image file
  String MountPoint;  // empty without a disc
  String FsType;
};

String gMountTable = u"/proc/mounts";
String gBlockDevices = u"/sys/block";
std::map<String, Char> gLetters;   // drive key -> letter, kept while the drive is there
std::map<Char, String> gLastSeen;  // letter -> mount point at the last poll
bool gPolled = false;
UINT gErrorMode = 0;
HWND gWatchWindow = nullptr;
// The thread that waits for the kernel's mount table to change, and the
// event that stops it.
std::thread gWatchThread;
int gStopWatch = -1;
constexpr UINT kMountsChanged = WM_APP + 1;

std::string ReadSmallFile(const String& name) {
  std::string bytes;
  if (FILE* f = std::fopen(qvFiles::SystemName(name).c_str(), "rb")) {
    char buf[4096];
    size_t n;
    // the kernel's tables are small; a file that is not stops at a limit
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20)) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// Fields of the mount table escape blanks and backslashes as \ooo.
String Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += char(((a - '0') << 6) | ((b - '0') << 3) | (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  // mount points and devices are names: their bytes, not text
  return FileNameToString(out);
}

std::vector<TMountEntry> ReadMounts() {
  std::vector<TMountEntry> entries;
  const std::string text = ReadSmallFile(gMountTable);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size() && fields.size() < 3) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.size() < 3 || fields[1].empty() || fields[1][0] != '/') continue;
    entries.push_back({Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])});
  }
  return entries;
}

String BaseName(const String& path) { return ExtractFileName(ExcludeTrailingPathDelimiter(path)); }

// The block device a mount source names ("/dev/cdrom" -> "sr0").
String BlockName(const String& source) {
  if (source.compare(0, 5, u"/dev/") != 0) return String();
  std::error_code ec;
  const auto real = std::filesystem::canonical(qvFiles::SystemName(source), ec);
  return ec ? BaseName(source) : FileNameToString(real.filename().string());
}

bool IsDiscFileSystem(const String& fs) { return fs == u"iso9660" || fs == u"udf"; }

std::vector<String> OpticalDevices() {
  std::vector<String> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(qvFiles::SystemName(gBlockDevices), ec)) {
    const String name = FileNameToString(e.path().filename().string());
    std::string type = ReadSmallFile(gBlockDevices + u"/" + name + u"/device/type");
    while (!type.empty() && (type.back() == '\n' || type.back() == ' ')) type.pop_back();
    // SCSI peripheral type 5 is a CD/DVD drive
    if (name.compare(0, 2, u"sr") == 0 || type == "5") names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const String& a, const String& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
  return names;
}

// What a loop device reads from, so that a mounted image's label can be
// read from the image.
String BackingFile(const String& block) {
  if (block.compare(0, 4, u"loop") != 0) return String();
  std::string name = ReadSmallFile(gBlockDevices + u"/" + block + u"/loop/backing_file");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return FileNameToString(name);
}

std::vector<TDrive> ReadDrives() {
  const std::vector<TMountEntry> mounts = ReadMounts();
  std::vector<TDrive> drives;
  TDrive root;
  root.Letter = u'C';
  root.Type = DRIVE_FIXED;
  root.Key = u"root";
  root.MountPoint = u"/";
  for (const auto& m : mounts)
    if (m.Target == u"/") {
      root.Device = m.Source;
      root.FsType = m.FsType;
    }
  const std::vector<String> optical = OpticalDevices();
  for (const String& dev : optical) {
    TDrive d;
    d.Type = DRIVE_CDROM;
    d.Key = u"dev:" + dev;
    d.Device = u"/dev/" + dev;
    for (const auto& m : mounts)
      if (BlockName(m.Source) == dev) {
        d.Device = m.Source;
        d.MountPoint = m.Target;
        d.FsType = m.FsType;
        break;
      }
    drives.push_back(d);
  }
  for (const auto& m : mounts) {
    if (!IsDiscFileSystem(m.FsType)) continue;
    const String block = BlockName(m.Source);
    if (!block.empty() && std::find(optical.begin(), optical.end(), block) != optical.end()) continue;
    TDrive d;
    d.Type = DRIVE_CDROM;
    d.Key = u"mnt:" + m.Target;
    const String backing = BackingFile(block);
    d.Device = backing.empty() ? m.Source : backing;
    d.MountPoint = m.Target;
    d.FsType = m.FsType;
    drives.push_back(d);
  }
  // letters: kept by drives that stay, the lowest free one for a new drive
  std::map<String, Char> kept;
  for (const auto& d : drives)
    if (auto it = gLetters.find(d.Key); it != gLetters.end()) kept[d.Key] = it->second;
  gLetters = kept;
  for (auto& d : drives) {
    auto it = gLetters.find(d.Key);
    if (it != gLetters.end()) {
      d.Letter = it->second;
      continue;
    }
    for (Char c = u'D'; c <= u'Z'; ++c) {
      bool used = false;
      for (const auto& [k, l] : gLetters) used = used || l == c;
      if (!used) {
        d.Letter = c;
        gLetters[d.Key] = c;
        break;
      }
    }
  }
  drives.erase(std::remove_if(drives.begin(), drives.end(), [](const TDrive& d) { return d.Letter == 0; }),
               drives.end());
  drives.insert(drives.begin(), root);
  std::sort(drives.begin(), drives.end(), [](const TDrive& a, const TDrive& b) { return a.Letter < b.Letter; });
  return drives;
}

// "D:", "D:\" or "D:/" -> 'D'; 0 for anything else.
Char LetterOf(const String& root) {
  if (root.size() < 2 || root.size() > 3 || root[1] != u':') return 0;
  if (root.size() == 3 && root[2] != u'\\' && root[2] != u'/') return 0;
  const Char c = root[0] >= u'a' && root[0] <= u'z' ? Char(root[0] - 32) : root[0];
  return c >= u'A' && c <= u'Z' ? c : 0;
}

bool FindDrive(const String& root, TDrive& drive) {
  const Char letter = LetterOf(root);
  if (!letter) return false;
  for (const auto& d : ReadDrives())
    if (d.Letter == letter) {
      drive = d;
      return true;
    }
  return false;
}

bool UnderFolder(const String& path, const String& folder) {
  if (folder == u"/") return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == PathDelim);
}

// The drive that holds a path of this system: its letter's drive when it is
// one of them, else the mount that holds it.
bool DriveOfPath(const String& path, TDrive& drive) {
  const String full = ExpandFileName(path);
  const std::vector<TMountEntry> mounts = ReadMounts();
  const TMountEntry* best = nullptr;
  for (const auto& m : mounts)
    if (UnderFolder(full, m.Target) && (!best || m.Target.size() >= best->Target.size())) best = &m;
  for (const auto& d : ReadDrives())
    if (!d.MountPoint.empty() && best && d.MountPoint == best->Target && d.Letter != u'C') {
      drive = d;
      return true;
    }
  drive = TDrive();
  drive.Type = DRIVE_FIXED;
  drive.MountPoint = best ? best->Target : String(u"/");
  if (best) {
    drive.Device = best->Source;
    drive.FsType = best->FsType;
    const String& fs = best->FsType;
    if (IsDiscFileSystem(fs))
      drive.Type = DRIVE_CDROM;
    else if (fs == u"tmpfs" || fs == u"ramfs")
      drive.Type = DRIVE_RAMDISK;
    else if (fs == u"nfs" || fs == u"nfs4" || fs == u"cifs" || fs == u"smbfs" || fs == u"smb3" || fs == u"9p" ||
             fs == u"fuse.sshfs")
      drive.Type = DRIVE_REMOTE;
  }
  return true;
}

bool ResolveRoot(LPCWSTR root, TDrive& drive) {
  const String text = root ? String(root) : GetCurrentDir();
  if (LetterOf(text)) return FindDrive(text, drive);
  if (text.empty() || text[0] != PathDelim) return false;
  if (!DirectoryExists(text) && !FileExists(text)) return false;
  return DriveOfPath(text, drive);
}

// The label a desktop gave the folder it mounted a disc on, for a disc whose
// device this user may not read.
String LabelFromMountPoint(const String& mountPoint) {
  // desktops mount discs at /media/<user>/<label> or /run/media/<user>/<label>
  const size_t at = mountPoint.rfind(u"/media/");
  if (at != String::npos && mountPoint.find(PathDelim, at + 7) != String::npos) return BaseName(mountPoint);
  return String();
}

}  // namespace

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  for (const auto& d : ReadDrives()) mask |= DWORD(1) << (d.Letter - u'A');
  return mask;
}

UINT GetDriveType(LPCWSTR root) {
  TDrive d;
  return ResolveRoot(root, d) ? d.Type : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformation(LPCWSTR root, LPWSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPWSTR fileSystemName,
                          DWORD fileSystemNameSize) {
  TDrive d;
  if (!ResolveRoot(root, d)) {
    SetLastError(ERROR_PATH_NOT_FOUND_);
    return FALSE;
  }
  if (d.MountPoint.empty()) {
    SetLastError(ERROR_NOT_READY_);
    return FALSE;
  }
  String label, fs;
  DWORD serial = 0, flags;
  if (d.Type == DRIVE_CDROM) {
    qvShell::TDiscVolume v;
    if (qvShell::ReadDiscVolumeOfFile(d.Device, v)) {
      label = v.Label;
      fs = v.FileSystem;
      serial = v.Serial;
    } else {
      label = LabelFromMountPoint(d.MountPoint);
      fs = d.FsType == u"udf" ? u"UDF" : u"CDFS";
    }
    flags = FILE_READ_ONLY_VOLUME | FILE_UNICODE_ON_DISK | FILE_CASE_PRESERVED_NAMES;
  } else {
    fs = d.FsType;
    flags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  }
  if (serialNumber) *serialNumber = serial;
  if (maxComponentLength) *maxComponentLength = 255;
  if (fileSystemFlags) *fileSystemFlags = flags;
  bool fits = true;
  if (volumeName) fits = qvShell::CopyToBuffer(label, volumeName, volumeNameSize) && fits;
  if (fileSystemName) fits = qvShell::CopyToBuffer(fs, fileSystemName, fileSystemNameSize) && fits;
  if (!fits) {
    SetLastError(24);  // the buffer is too small
    return FALSE;
  }
  return TRUE;
}

UINT SetErrorMode(UINT mode) {
  const UINT old = gErrorMode;
  gErrorMode = mode;
  return old;
}

namespace qvShell {

void SetDriveSources(const String& mountTable, const String& blockDevices) {
  gMountTable = mountTable.empty() ? String(u"/proc/mounts") : mountTable;
  gBlockDevices = blockDevices.empty() ? String(u"/sys/block") : blockDevices;
}

String DriveMountPoint(LPCWSTR root) {
  TDrive d;
  return root && LetterOf(root) && FindDrive(root, d) ? d.MountPoint : String();
}

String DriveDevice(LPCWSTR root) {
  TDrive d;
  return root && LetterOf(root) && FindDrive(root, d) ? d.Device : String();
}

void PollDrives() {
  std::map<Char, String> now;
  for (const auto& d : ReadDrives())
    if (!d.MountPoint.empty()) now[d.Letter] = d.MountPoint;
  const std::map<Char, String> before = gLastSeen;
  const bool first = !gPolled;
  gLastSeen = now;
  gPolled = true;
  if (first) return;
  auto notify = [](WPARAM event, Char letter) {
    DEV_BROADCAST_VOLUME v{};
    v.dbcv_size = sizeof v;
    v.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    v.dbcv_unitmask = DWORD(1) << (letter - u'A');
    v.dbcv_flags = DBTF_MEDIA;
    qvWm::BroadcastNotice(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&v));
  };
  for (const auto& [letter, mount] : before) {
    auto it = now.find(letter);
    if (it == now.end() || it->second != mount) notify(DBT_DEVICEREMOVECOMPLETE, letter);
  }
  for (const auto& [letter, mount] : now) {
    auto it = before.find(letter);
    if (it == before.end() || it->second != mount) notify(DBT_DEVICEARRIVAL, letter);
  }
}

namespace {
void StopWatching() {
  if (gWatchThread.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(gStopWatch, &one, sizeof one);
    gWatchThread.join();
  }
  if (gStopWatch >= 0) close(gStopWatch);
  gStopWatch = -1;
  if (gWatchWindow && IsWindow(gWatchWindow)) {
    KillTimer(gWatchWindow, 1);
    qvWm::DeallocateUtilityWindow(gWatchWindow);
  }
  gWatchWindow = nullptr;
}

// The kernel's mount tables report a change to poll as an exceptional
// condition: a thread waits for it and tells the main thread, which sleeps
// meanwhile. Any other file (a test's table) reports nothing and is polled.
bool WatchKernelTable() {
  const std::string name = qvFiles::SystemName(gMountTable);
  if (name.rfind("/proc/", 0) != 0) return false;
  const int table = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (table < 0) return false;
  gStopWatch = eventfd(0, EFD_CLOEXEC);
  if (gStopWatch < 0) {
    close(table);
    return false;
  }
  const HWND wnd = gWatchWindow;
  const int stop = gStopWatch;
  gWatchThread = std::thread([table, stop, wnd] {
    for (;;) {
      pollfd fds[2] = {{table, POLLPRI, 0}, {stop, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
      if (fds[1].revents || (fds[0].revents & POLLNVAL)) break;
      if (fds[0].revents & (POLLPRI | POLLERR)) PostMessage(wnd, kMountsChanged, 0, 0);
    }
    close(table);
  });
  return true;
}
}  // namespace

void WatchDrives(bool on, UINT intervalMs) {
  StopWatching();
  if (!on) return;
  gWatchWindow = qvWm::AllocateUtilityWindow([](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if ((msg == WM_TIMER && wParam == 1) || msg == kMountsChanged) {
      PollDrives();
      return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
  });
  PollDrives();
  if (!WatchKernelTable()) SetTimer(gWatchWindow, 1, intervalMs, nullptr);
}

void ResetDrivesForTests() {
  StopWatching();
  SetDriveSources(String(), String());
  gLetters.clear();
  gLastSeen.clear();
  gPolled = false;
  gErrorMode = 0;
}

}  // namespace qvShell
