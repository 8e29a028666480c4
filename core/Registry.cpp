/*
 * Keeps a tree of keys and typed values in one text file per user and offers it through a
 * registry-style and an ini-style interface. The objects hold only a key path; the tree, the
 * pending changes and the file's identity sit in one process-wide store behind a mutex. A read
 * looks the path up again in the tree, which is reloaded first when the file has changed. A write
 * alters the tree and is also queued; a flush rereads the file under a lock file, replays the
 * queue on it and replaces it. The ini form works by moving its own registry object to a section
 * and back to its base key around a call.
 */
#include "core/Registry.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/SettingsStore.h"
#include "core/Streams.h"
#include "core/StringList.h"
#include "core/Utf.h"

QV_CLASS_IMPL(ERegistryException, Exception)
QV_CLASS_IMPL(TRegistry, TObject)
QV_CLASS_IMPL(TRegistryIniFile, TCustomIniFile)

using namespace qvSettingsStore;

namespace {

// ---------------------------------------------------------------------------
// The process-wide store

// One change, kept until it is written so that it can be applied again to
// the file as another process may have left it.
struct TChange {
  enum TKind { ckCreateKey, ckDeleteKey, ckSetValue, ckDeleteValue } Kind;
  // Key names from the root down; an empty path is the root itself.
  std::vector<String> Path;
  TValue Value;  // ckSetValue; ckDeleteValue uses its Name
};

// An empty path gives the root. The pointer is good only until the tree is next reloaded or
// changed, so callers use it under the store's mutex and do not keep it.
TKey* FindPath(TKey& root, const std::vector<String>& path) {
  TKey* key = &root;
  for (const String& name : path) {
    key = key->FindKey(name);
    if (!key) return nullptr;
  }
  return key;
}

TKey* MakePath(TKey& root, const std::vector<String>& path) {
  TKey* key = &root;
  for (const String& name : path) key = key->AddKey(name);
  return key;
}

// Must work on a tree that another process has changed since the change was made. Deleting
// something that is gone does nothing, and setting a value makes its missing keys again. The root
// has no parent to be removed from, so deleting an empty path is ignored.
void ApplyChange(TKey& root, const TChange& c) {
  switch (c.Kind) {
    case TChange::ckCreateKey: MakePath(root, c.Path); break;
    case TChange::ckDeleteKey: {
      if (c.Path.empty()) break;
      const std::vector<String> parent(c.Path.begin(), c.Path.end() - 1);
      if (TKey* k = FindPath(root, parent)) k->RemoveKey(c.Path.back());
      break;
    }
    case TChange::ckSetValue: MakePath(root, c.Path)->SetValue(c.Value); break;
    case TChange::ckDeleteValue:
      if (TKey* k = FindPath(root, c.Path)) k->RemoveValue(c.Value.Name);
      break;
  }
}

// Tells whether the file at the path is still the one last read or written. A default object
// stands for a missing file, and two of them compare equal, so a file that stays missing causes no
// reload.
struct TFileId {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  Int64 MTime = 0;
  bool operator==(const TFileId&) const = default;
};

TFileId IdOf(const struct stat& st) {
  TFileId id;
  id.Exists = true;
  id.Dev = st.st_dev;
  id.Ino = st.st_ino;
  id.Size = st.st_size;
  // Nanoseconds since the epoch in one number, so two writes within the same second can still
  // differ.
  id.MTime = Int64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

TFileId StatFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? IdOf(st) : TFileId();
}

// A relative XDG_CONFIG_HOME is ignored. Without a usable HOME the user's entry in the password
// database is asked, and the current folder is the last resort.
std::string DefaultStorePath() {
  std::string base;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    if (!home || !*home) {
      const struct passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/quenvar/registry.txt";
}

// The folder part of a path: "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates each missing level in turn: for "/a/b" it tries "/a", then "/a/b". Starting at 1 skips
// the leading slash. Results are ignored, since a level usually exists already; a folder that
// could not be made shows when the lock file in it fails to open.
void MakeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
  }
}

void Warn(const std::string& text) { fprintf(stderr, "quenvar: %s\n", text.c_str()); }

// flock on "<store>.lock": held while the file is read for a change and
// replaced, so that a second writer waits and then sees the first one's file.
class TFileLock {
 public:
  // The lock has a file of its own because the store is replaced on writing: a lock taken on the
  // store would stay with the old inode. Two of these objects exclude each other even within one
  // process, as each opens the file anew, so a second one for the same store must not be made
  // while the first is alive or the thread waits for itself.
  explicit TFileLock(const std::string& storePath) {
    MakeDirs(DirOf(storePath));
    FFd = open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd < 0) return;
    // A signal can interrupt the wait, which is then taken up again; any other failure leaves the
    // lock not held.
    while (flock(FFd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(FFd);
        FFd = -1;
        return;
      }
    }
  }
  ~TFileLock() {
    if (FFd >= 0) close(FFd);  // closing releases the lock
  }
  bool Held() const { return FFd >= 0; }

 private:
  int FFd = -1;
};

// lrBlocked means the file's contents are unknown, so it must not be overwritten; a missing file
// counts as loaded and empty.
enum TLoadResult { lrLoaded, lrBlocked };

class TStore {
 public:
  // Taken by the callers, not by the methods here, and not recursive: code that holds it must not
  // call a TRegistry method that locks it again.
  std::mutex Mutex;

  // Last chance to save what no CloseKey or Flush has written, at the end of the process.
  ~TStore() {
    if (!FChanges.empty()) FlushLocked();
    Hold(-1);
  }

  const std::string& Path() {
    if (FPath.empty()) FPath = DefaultStorePath();
    return FPath;
  }

  // Pending changes belong to the old file, so they are written there before the path changes.
  // Those that could not be written are dropped rather than carried over to the new file.
  void SetPath(const std::string& path) {
    if (!FChanges.empty()) FlushLocked();
    FPath = path;
    Hold(-1);
    FChanges.clear();
    FTree = TKey();
    FLoaded = false;
  }

  // The tree as the file holds it now, with this process's pending changes.
  TKey& Tree() {
    const TFileId id = StatFile(Path());
    // FLoaded is checked as well because before the first load FSeen equals the identity of a
    // missing file, which would otherwise pass for already loaded.
    if (!FLoaded || !(id == FSeen)) {
      TKey fresh;
      if (id.Exists) {
        // Reading needs the lock too, since Load may rename a damaged file and must not do so
        // while another process is replacing it.
        TFileLock lock(Path());
        Load(fresh);
      } else {
        FSeen = id;
        Hold(-1);
      }
      // The file does not hold these yet; without the replay a reload would make this process's
      // unsaved writes vanish from its own reads.
      for (const TChange& c : FChanges) ApplyChange(fresh, c);
      FTree = std::move(fresh);
      FLoaded = true;
    }
    return FTree;
  }

  void Change(TChange c) {
    // Applied before it is queued: Tree() may reload and replay the queue, and would then apply
    // this change once already.
    ApplyChange(Tree(), c);
    FChanges.push_back(std::move(c));
  }

  // Writes the pending changes of the whole process; the caller holds the mutex. On failure the
  // queue is kept, so a later flush tries again. It calls Load and not Tree(), which would take
  // the file lock a second time and wait for ever.
  bool FlushLocked() {
    if (FChanges.empty()) return true;
    TFileLock lock(Path());
    if (!lock.Held()) {
      Warn("cannot lock the settings file " + Path() + ": " + strerror(errno) + "; settings not saved");
      return false;
    }
    // Built from the file as it is now, not from FTree, so that what other processes saved in the
    // meantime survives. If another process set A and this one set B, the new file holds both; if
    // both set the same value, the later flush wins.
    TKey fresh;
    if (Load(fresh) == lrBlocked) return false;
    for (const TChange& c : FChanges) ApplyChange(fresh, c);
    if (!qvIniFiles::WriteFileAtomically(Path(), Serialize(fresh), 0600)) {
      Warn("cannot write the settings file " + Path() + ": " + strerror(errno) + "; settings not saved");
      return false;
    }
    // Opened while the lock is still held, so that FSeen describes the file just written and the
    // next Tree() does not read it again.
    HoldFile(open(Path().c_str(), O_RDONLY | O_CLOEXEC));
    FTree = std::move(fresh);
    FLoaded = true;
    FChanges.clear();
    return true;
  }

 private:
  // Reads the file into root. A damaged file is moved aside and reads as
  // empty; a file that can be neither read nor moved aside blocks writing,
  // so that it is never replaced unseen.
  TLoadResult Load(TKey& root) {
    Hold(-1);
    // Until a file is held, nothing counts as seen; after a failed open the next Tree() therefore
    // tries an existing file again.
    FSeen = TFileId();
    const int fd = open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return lrLoaded;
      Warn("cannot read the settings file " + Path() + ": " + strerror(errno) + "; using default settings");
      return lrBlocked;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Saved first, because the calls in HoldFile may overwrite errno before the warning is
        // printed.
        const int err = errno;
        HoldFile(fd);  // not read again until it changes
        Warn("cannot read the settings file " + Path() + ": " + strerror(err) + "; using default settings");
        return lrBlocked;
      }
      if (n == 0) break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    std::string error;
    if (Parse(bytes, root, error)) {
      HoldFile(fd);
      return lrLoaded;
    }
    close(fd);
    // Parse may have filled part of the tree before it met the error; none of that is kept.
    root = TKey();
    return MoveAside(error) ? lrLoaded : lrBlocked;
  }

  bool MoveAside(const std::string& why) {
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = Path() + ".damaged-" + stamp;
    // The stamp is exact to the second, so a name can be taken already; then "-1", "-2" and so on
    // are added until one is free, and earlier damaged files are not overwritten.
    for (int n = 1; access(aside.c_str(), F_OK) == 0; ++n) {
      aside = Path() + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    if (rename(Path().c_str(), aside.c_str()) != 0) {
      Warn("the settings file " + Path() + " is damaged (" + why + ") and cannot be moved aside: " + strerror(errno) +
           "; using default settings, nothing will be saved");
      return false;
    }
    Warn("the settings file " + Path() + " is damaged (" + why + "); moved it to " + aside +
         " and went on with default settings");
    // The path is normally vacant now, and recording that keeps the next Tree() from reloading for
    // it.
    FSeen = StatFile(Path());
    return true;
  }

  // The file last read or written stays open, so that its inode number cannot
  // pass to a newer file that would then look unchanged.
  void HoldFile(int fd) {
    Hold(fd);
    struct stat st;
    // Taken from the descriptor and not from the path, which may already lead to a newer file; the
    // difference is then noticed by Tree(). Without a descriptor FSeen falls back to "no file".
    FSeen = fd >= 0 && fstat(fd, &st) == 0 ? IdOf(st) : TFileId();
  }
  void Hold(int fd) {
    if (FHeldFd >= 0) close(FHeldFd);
    FHeldFd = fd;
  }

  std::string FPath;
  int FHeldFd = -1;
  TKey FTree;
  // In the order they were made, which the replay depends on: deleting a key and then creating it
  // leaves an empty key, the other way round none.
  std::vector<TChange> FChanges;
  TFileId FSeen;
  bool FLoaded = false;
};

// Built at first use, under the language's guarantee that only one thread does it.
TStore& Store() {
  static TStore store;
  return store;
}

using TGuard = std::lock_guard<std::mutex>;

// Splits a key path as seen from the open key; false for an empty or
// invalid name inside it or a path nested too deeply.
bool ResolveKey(const std::vector<String>* current, const String& key, std::vector<String>& out) {
  // With {A, B} as the current key, "C\D" gives {A, B, C, D} and "\C" gives {C}. Without a current
  // key a relative path starts at the root as well.
  const bool absolute = !key.empty() && key[0] == u'\\';
  out = absolute || !current ? std::vector<String>() : *current;
  String rest = absolute ? key.substr(1) : key;
  // One trailing backslash is forgiven, so "A\" means "A". A doubled one is left in place and
  // yields an empty name, which is refused below.
  if (rest.size() >= 2 && rest.back() == u'\\' && rest[rest.size() - 2] != u'\\') rest.pop_back();
  // An empty key means the current key itself, and a lone backslash the root.
  if (rest.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t slash = rest.find(u'\\', start);
    const String name = rest.substr(start, slash == String::npos ? String::npos : slash - start);
    if (!ValidKeyName(name)) return false;
    out.push_back(name);
    if (slash == String::npos) break;
    start = slash + 1;
  }
  return out.size() <= MaxKeyDepth;
}

// The form kept in FCurrentPath, without a leading backslash; the root is the empty string.
String JoinPath(const std::vector<String>& parts) {
  String s;
  for (const String& p : parts) {
    if (!s.empty()) s += u'\\';
    s += p;
  }
  return s;
}

// Turns a stored current path back into names. Nothing is current here, so the path is read from
// the root though it has no leading backslash.
std::vector<String> SplitCurrent(const String& path) {
  std::vector<String> parts;
  if (!ResolveKey(nullptr, path, parts)) parts.clear();
  return parts;
}

[[noreturn]] void GetDataFailed(const String& name) {
  throw ERegistryException(u"Failed to get data for '" + name + u"'");
}
[[noreturn]] void InvalidType(const String& name) {
  throw ERegistryException(u"Invalid data type for '" + name + u"'");
}
[[noreturn]] void SetDataFailed(const String& name) {
  throw ERegistryException(u"Failed to set data for '" + name + u"'");
}

TRegDataType DataTypeOf(TValueKind kind) {
  switch (kind) {
    case vkString: return rdString;
    case vkExpandString: return rdExpandString;
    case vkInteger: return rdInteger;
    case vkBinary: return rdBinary;
  }
  return rdUnknown;
}

// Sizes in bytes. Text counts as two-byte units with a closing null, so "abc" is (3 + 1) * 2 = 8
// and an empty string is 2.
Integer DataSizeOf(const TValue& v) {
  switch (v.Kind) {
    case vkString:
    case vkExpandString: return static_cast<Integer>((v.Text.size() + 1) * 2);
    case vkInteger: return 4;
    case vkBinary: return static_cast<Integer>(v.Data.size());
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TRegistry

namespace {
// The open key's value, looked up under the store's mutex.
const TValue* CurrentValue(bool open, const String& currentPath, const String& name) {
  // The path is looked up anew at each call because a reload replaces the whole tree. The result
  // points into that tree: copy what is needed before the mutex is released. Null stands for no
  // open key, a key that has been deleted, or a missing value.
  if (!open) return nullptr;
  TKey* key = FindPath(Store().Tree(), SplitCurrent(currentPath));
  return key ? key->FindValue(name) : nullptr;
}
}  // namespace

// Touching the store first makes it outlive every registry object, static ones too.
TRegistry::TRegistry() { Store(); }

TRegistry::~TRegistry() { CloseKey(); }

// On failure the key that was open stays open, with its path and read-only state unchanged. A
// missing key is created only when canCreate is set.
bool TRegistry::OpenKey(const String& key, bool canCreate) {
  TGuard guard(Store().Mutex);
  const std::vector<String> current = SplitCurrent(FCurrentPath);
  std::vector<String> path;
  if (!ResolveKey(FKeyOpen ? &current : nullptr, key, path)) return false;
  if (!FindPath(Store().Tree(), path)) {
    if (!canCreate) return false;
    Store().Change({TChange::ckCreateKey, path, {}});
  }
  FKeyOpen = true;
  FReadOnly = false;
  FCurrentPath = JoinPath(path);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& key) {
  if (!OpenKey(key, false)) return false;
  // Set after OpenKey, which clears it on success.
  FReadOnly = true;
  return true;
}

// Also writes the pending changes of every other registry object, as they share one queue. A
// failed write is not reported here; the changes stay queued for the next flush.
void TRegistry::CloseKey() {
  TGuard guard(Store().Mutex);
  Store().FlushLocked();
  FKeyOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

// Makes the key without opening it. An existing key is a success and queues nothing; a bad path or
// one that means the root raises.
bool TRegistry::CreateKey(const String& key) {
  TGuard guard(Store().Mutex);
  const std::vector<String> current = SplitCurrent(FCurrentPath);
  std::vector<String> path;
  if (!ResolveKey(FKeyOpen ? &current : nullptr, key, path) || path.empty()) {
    throw ERegistryException(u"Failed to create key " + key);
  }
  if (!FindPath(Store().Tree(), path)) Store().Change({TChange::ckCreateKey, path, {}});
  return true;
}

// False for a bad path, a missing key or the root, which cannot be deleted.
bool TRegistry::DeleteKey(const String& key) {
  TGuard guard(Store().Mutex);
  const std::vector<String> current = SplitCurrent(FCurrentPath);
  std::vector<String> path;
  if (!ResolveKey(FKeyOpen ? &current : nullptr, key, path) || path.empty()) return false;
  if (!FindPath(Store().Tree(), path)) return false;
  Store().Change({TChange::ckDeleteKey, path, {}});
  return true;
}

bool TRegistry::KeyExists(const String& key) {
  TGuard guard(Store().Mutex);
  const std::vector<String> current = SplitCurrent(FCurrentPath);
  std::vector<String> path;
  return ResolveKey(FKeyOpen ? &current : nullptr, key, path) && FindPath(Store().Tree(), path);
}

bool TRegistry::HasSubKeys() {
  TGuard guard(Store().Mutex);
  if (!FKeyOpen) return false;
  const TKey* k = FindPath(Store().Tree(), SplitCurrent(FCurrentPath));
  return k && !k->Keys.empty();
}

namespace {
void FillNames(TStrings* strings, const std::vector<String>& names) {
  strings->BeginUpdate();
  // EndUpdate also runs when Add or Clear throws, so the list is not left in its updating state.
  auto cleanUp = ScopeExit([&] { strings->EndUpdate(); });
  strings->Clear();
  for (const String& n : names) strings->Add(n);
}
}  // namespace

// The names are copied under the mutex and handed over after it is released, so that code run by
// the list's own methods can use the registry without waiting for a mutex this thread holds.
void TRegistry::GetKeyNames(TStrings* strings) {
  std::vector<String> names;
  {
    TGuard guard(Store().Mutex);
    if (const TKey* k = FKeyOpen ? FindPath(Store().Tree(), SplitCurrent(FCurrentPath)) : nullptr) {
      for (const auto& child : k->Keys) names.push_back(child->Name);
    }
  }
  FillNames(strings, names);
}

void TRegistry::GetValueNames(TStrings* strings) {
  std::vector<String> names;
  {
    TGuard guard(Store().Mutex);
    if (const TKey* k = FKeyOpen ? FindPath(Store().Tree(), SplitCurrent(FCurrentPath)) : nullptr) {
      for (const TValue& v : k->Values) names.push_back(v.Name);
    }
  }
  FillNames(strings, names);
}

bool TRegistry::ValueExists(const String& name) {
  TGuard guard(Store().Mutex);
  return CurrentValue(FKeyOpen, FCurrentPath, name) != nullptr;
}

bool TRegistry::DeleteValue(const String& name) {
  TGuard guard(Store().Mutex);
  // Checked first so that deleting a missing value queues no change and reports false.
  if (FReadOnly || !CurrentValue(FKeyOpen, FCurrentPath, name)) return false;
  TChange c{TChange::ckDeleteValue, SplitCurrent(FCurrentPath), {}};
  c.Value.Name = name;
  Store().Change(std::move(c));
  return true;
}

// Resets info even when the value is missing; GetDataType relies on this and returns the default
// type without looking at the result.
bool TRegistry::GetDataInfo(const String& name, TRegDataInfo& info) {
  TGuard guard(Store().Mutex);
  const TValue* v = CurrentValue(FKeyOpen, FCurrentPath, name);
  info = TRegDataInfo();
  if (!v) return false;
  info.RegData = DataTypeOf(v->Kind);
  info.DataSize = DataSizeOf(*v);
  return true;
}

Integer TRegistry::GetDataSize(const String& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const String& name) {
  TRegDataInfo info;
  GetDataInfo(name, info);
  return info.RegData;
}

// A missing value reads as an empty string without an error, unlike ReadInteger, which raises; a
// value that is not text raises in both cases.
String TRegistry::ReadString(const String& name) {
  TGuard guard(Store().Mutex);
  const TValue* v = CurrentValue(FKeyOpen, FCurrentPath, name);
  if (!v) return String();
  if (v->Kind != vkString && v->Kind != vkExpandString) InvalidType(name);
  return v->Text;
}

Integer TRegistry::ReadInteger(const String& name) {
  TGuard guard(Store().Mutex);
  const TValue* v = CurrentValue(FKeyOpen, FCurrentPath, name);
  if (!v) GetDataFailed(name);
  if (v->Kind != vkInteger) InvalidType(name);
  return static_cast<Integer>(v->Number);
}

Boolean TRegistry::ReadBool(const String& name) { return ReadInteger(name) != 0; }

Double TRegistry::ReadFloat(const String& name) {
  Double d;
  // A value of another kind or of more than 8 bytes already raises inside ReadBinaryData. What
  // arrives here is shorter: 4 stored bytes, for example, return 4, the value exists, and the type
  // is reported as invalid.
  if (ReadBinaryData(name, &d, sizeof d) != sizeof d) {
    // Zero bytes means the value is missing; any other short size is the wrong type.
    if (!ValueExists(name)) GetDataFailed(name);
    InvalidType(name);
  }
  return d;
}

TDateTime TRegistry::ReadDate(const String& name) { return ReadFloat(name); }
TDateTime TRegistry::ReadDateTime(const String& name) { return ReadFloat(name); }
TDateTime TRegistry::ReadTime(const String& name) { return ReadFloat(name); }

// Returns the number of bytes copied, 0 for a missing value. Data is not cut to fit: 10 stored
// bytes with a bufSize of 8 raise and leave the buffer alone. A negative bufSize counts as 0.
Integer TRegistry::ReadBinaryData(const String& name, void* buffer, Integer bufSize) {
  TGuard guard(Store().Mutex);
  const TValue* v = CurrentValue(FKeyOpen, FCurrentPath, name);
  if (!v) return 0;
  if (v->Kind != vkBinary || v->Data.size() > static_cast<size_t>(bufSize < 0 ? 0 : bufSize)) InvalidType(name);
  if (!v->Data.empty()) memcpy(buffer, v->Data.data(), v->Data.size());
  return static_cast<Integer>(v->Data.size());
}

// The one path by which all the Write methods store. Each passes only the part its kind uses, and
// the rest of the value stays at its defaults.
void TRegistry::WriteValue(const String& name, int kind, const String* text, const void* data, Integer size,
                           Cardinal number) {
  TGuard guard(Store().Mutex);
  if (!FKeyOpen || FReadOnly || name.size() > MaxValueNameLength || size < 0) SetDataFailed(name);
  std::vector<String> path = SplitCurrent(FCurrentPath);
  // Without this check the change would quietly create the key again, because applying ckSetValue
  // makes missing keys.
  if (!FindPath(Store().Tree(), path)) SetDataFailed(name);  // deleted while open
  TChange c{TChange::ckSetValue, std::move(path), {}};
  c.Value.Name = name;
  c.Value.Kind = static_cast<TValueKind>(kind);
  if (text) c.Value.Text = *text;
  if (data && size > 0) c.Value.Data.assign(static_cast<const Byte*>(data), static_cast<const Byte*>(data) + size);
  c.Value.Number = number;
  Store().Change(std::move(c));
}

void TRegistry::WriteString(const String& name, const String& value) {
  WriteValue(name, vkString, &value, nullptr, 0, 0);
}

void TRegistry::WriteExpandString(const String& name, const String& value) {
  WriteValue(name, vkExpandString, &value, nullptr, 0, 0);
}

void TRegistry::WriteInteger(const String& name, Integer value) {
  // Kept as unsigned: -1 is stored as 4294967295, and the cast in ReadInteger turns it back into
  // -1.
  WriteValue(name, vkInteger, nullptr, nullptr, 0, static_cast<Cardinal>(value));
}

void TRegistry::WriteBool(const String& name, Boolean value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const String& name, Double value) { WriteBinaryData(name, &value, sizeof value); }
void TRegistry::WriteDate(const String& name, TDateTime value) { WriteFloat(name, value); }
void TRegistry::WriteDateTime(const String& name, TDateTime value) { WriteFloat(name, value); }
void TRegistry::WriteTime(const String& name, TDateTime value) { WriteFloat(name, value); }

void TRegistry::WriteBinaryData(const String& name, const void* buffer, Integer bufSize) {
  WriteValue(name, vkBinary, nullptr, buffer, bufSize, 0);
}

// ---------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& fileName) : TCustomIniFile(fileName) {
  // The file name serves as a key path and is created if missing. FBaseOpen stays false when the
  // path is not valid; then only sections given as absolute paths can be reached.
  FBaseOpen = FRegistry.OpenKey(fileName, true);
  FBasePath = FRegistry.CurrentPath();
}

TRegistryIniFile::~TRegistryIniFile() = default;

// Always absolute, so the result does not depend on which key FRegistry has open. Base "A\B" with
// section "S" gives "\A\B\S", with an empty section "\A\B"; a base at the root gives "\S". A
// section that starts with a backslash bypasses the base.
String TRegistryIniFile::SectionPath(const String& section) const {
  if (!section.empty() && section[0] == u'\\') return section;
  String path = u"\\" + FBasePath;
  if (!FBasePath.empty() && !section.empty()) path += u'\\';
  return path + section;
}

// Moves FRegistry to the section; the caller goes back with RestoreBase. When it returns false
// FRegistry has not moved, which is why the writers can throw at once.
bool TRegistryIniFile::OpenSection(const String& section, bool create) {
  if (!FBaseOpen && !(!section.empty() && section[0] == u'\\')) return false;
  return FRegistry.OpenKey(SectionPath(section), create);
}

void TRegistryIniFile::RestoreBase() {
  if (FBaseOpen) FRegistry.OpenKey(u"\\" + FBasePath, false);
}

bool TRegistryIniFile::SectionExists(const String& section) {
  const bool exists = OpenSection(section, false);
  RestoreBase();
  return exists;
}

bool TRegistryIniFile::ValueExists(const String& section, const String& ident) {
  const bool exists = OpenSection(section, false) && FRegistry.ValueExists(ident);
  RestoreBase();
  return exists;
}

String TRegistryIniFile::ReadString(const String& section, const String& ident, const String& defaultValue) {
  String result = defaultValue;
  if (OpenSection(section, false)) {
    switch (FRegistry.GetDataType(ident)) {
      case rdString:
      case rdExpandString: result = FRegistry.ReadString(ident); break;
      case rdInteger: result = IntToStr(FRegistry.ReadInteger(ident)); break;
      // Binary data has no text form here, so it gives the default, as a missing value does.
      default: break;
    }
  }
  RestoreBase();
  return result;
}

void TRegistryIniFile::WriteString(const String& section, const String& ident, const String& value) {
  if (!OpenSection(section, true)) throw ERegistryException(u"Failed to create key " + section);
  FRegistry.WriteString(ident, value);
  RestoreBase();
}

Integer TRegistryIniFile::ReadInteger(const String& section, const String& ident, Integer defaultValue) {
  Integer result = defaultValue;
  if (OpenSection(section, false)) {
    switch (FRegistry.GetDataType(ident)) {
      case rdInteger: result = FRegistry.ReadInteger(ident); break;
      case rdString:
      // Text is left to the ini class to convert, so a number stored as a string still reads as a
      // number.
      case rdExpandString: result = TCustomIniFile::ReadInteger(section, ident, defaultValue); break;
      default: break;
    }
  }
  RestoreBase();
  return result;
}

void TRegistryIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  if (!OpenSection(section, true)) throw ERegistryException(u"Failed to create key " + section);
  // A value that is already a plain string stays one, so its type does not change under other
  // readers of it; anything else, or a missing value, is written as an integer.
  if (FRegistry.GetDataType(ident) == rdString) {
    FRegistry.WriteString(ident, IntToStr(value));
  } else {
    FRegistry.WriteInteger(ident, value);
  }
  RestoreBase();
}

// Floats and dates are 8-byte binary values; a string value is read as text
// the way the ini form reads it.
Double TRegistryIniFile::ReadDouble(const String& section, const String& ident, Double defaultValue, int kind) {
  Double result = defaultValue;
  bool asText = false;
  if (OpenSection(section, false)) {
    const TRegDataType type = FRegistry.GetDataType(ident);
    // The size is checked beforehand because ReadFloat raises for any other length; such a value
    // gives the default instead.
    if (type == rdBinary && FRegistry.GetDataSize(ident) == sizeof(Double)) {
      result = FRegistry.ReadFloat(ident);
    } else {
      asText = type == rdString || type == rdExpandString;
    }
  }
  RestoreBase();
  if (!asText) return result;
  // The kind matters only for text: 1 is a date, 2 a date with time, 3 a time, anything else a
  // plain float. The binary form is the same for all of them.
  switch (kind) {
    case 1: return TCustomIniFile::ReadDate(section, ident, defaultValue);
    case 2: return TCustomIniFile::ReadDateTime(section, ident, defaultValue);
    case 3: return TCustomIniFile::ReadTime(section, ident, defaultValue);
    default: return TCustomIniFile::ReadFloat(section, ident, defaultValue);
  }
}

Double TRegistryIniFile::ReadFloat(const String& section, const String& ident, Double defaultValue) {
  return ReadDouble(section, ident, defaultValue, 0);
}

void TRegistryIniFile::WriteFloat(const String& section, const String& ident, Double value) {
  if (!OpenSection(section, true)) throw ERegistryException(u"Failed to create key " + section);
  FRegistry.WriteFloat(ident, value);
  RestoreBase();
}

TDateTime TRegistryIniFile::ReadDate(const String& section, const String& ident, TDateTime defaultValue) {
  return ReadDouble(section, ident, defaultValue, 1);
}
TDateTime TRegistryIniFile::ReadDateTime(const String& section, const String& ident, TDateTime defaultValue) {
  return ReadDouble(section, ident, defaultValue, 2);
}
TDateTime TRegistryIniFile::ReadTime(const String& section, const String& ident, TDateTime defaultValue) {
  return ReadDouble(section, ident, defaultValue, 3);
}
void TRegistryIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
  WriteFloat(section, ident, value);
}
void TRegistryIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
  WriteFloat(section, ident, value);
}
void TRegistryIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
  WriteFloat(section, ident, value);
}

// Returns the number of bytes written to the stream; a missing, empty or non-binary value gives 0
// and leaves the stream alone.
Integer TRegistryIniFile::ReadBinaryStream(const String& section, const String& ident, TStream* value) {
  std::vector<Byte> bytes;
  if (OpenSection(section, false) && FRegistry.GetDataType(ident) == rdBinary) {
    bytes.resize(static_cast<size_t>(FRegistry.GetDataSize(ident)));
    FRegistry.ReadBinaryData(ident, bytes.data(), static_cast<Integer>(bytes.size()));
  }
  RestoreBase();
  if (!bytes.empty()) value->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return static_cast<Integer>(bytes.size());
}

void TRegistryIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  // Takes the stream from its position to its end: size 100 at position 40 stores 60 bytes. At the
  // end an empty value is stored.
  const Int64 count = value->Size() - value->Position();
  std::vector<Byte> bytes(static_cast<size_t>(count > 0 ? count : 0));
  // Read before the section is opened, so that an exception from the stream leaves no newly
  // created section behind.
  if (!bytes.empty()) value->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  if (!OpenSection(section, true)) throw ERegistryException(u"Failed to create key " + section);
  FRegistry.WriteBinaryData(ident, bytes.data(), static_cast<Integer>(bytes.size()));
  RestoreBase();
}

void TRegistryIniFile::EraseSection(const String& section) {
  if (FBaseOpen || (!section.empty() && section[0] == u'\\')) FRegistry.DeleteKey(SectionPath(section));
  RestoreBase();
}

void TRegistryIniFile::DeleteKey(const String& section, const String& ident) {
  if (OpenSection(section, false)) FRegistry.DeleteValue(ident);
  RestoreBase();
}

// Saves what all objects in the process have pending, not only this one's changes. Until then a
// write is seen only in this process, unless some registry object closes its key.
void TRegistryIniFile::UpdateFile() {
  if (!qvRegistry::Flush()) throw ERegistryException(u"Failed to write the settings to " + qvRegistry::StoreFile());
}

// Appends to names without clearing it; GetKeyNames and GetSectionPairs do the same.
void TRegistryIniFile::GetSectionNames(std::vector<String>& names) {
  TGuard guard(Store().Mutex);
  if (!FBaseOpen) return;
  if (const TKey* k = FindPath(Store().Tree(), SplitCurrent(FBasePath))) {
    for (const auto& child : k->Keys) names.push_back(child->Name);
  }
}

void TRegistryIniFile::GetKeyNames(const String& section, std::vector<String>& names) {
  if (OpenSection(section, false)) {
    // Locked only after OpenSection and released before RestoreBase, since both lock the same
    // mutex inside OpenKey.
    TGuard guard(Store().Mutex);
    if (const TKey* k = FindPath(Store().Tree(), SplitCurrent(FRegistry.CurrentPath()))) {
      for (const TValue& v : k->Values) names.push_back(v.Name);
    }
  }
  RestoreBase();
}

void TRegistryIniFile::GetSectionPairs(const String& section, std::vector<String>& lines) {
  std::vector<String> names;
  GetKeyNames(section, names);
  // Binary values are listed too, as "name=" with nothing after it, because ReadString falls back
  // to the empty default.
  for (const String& n : names) lines.push_back(n + u"=" + ReadString(section, n, String()));
}

// ---------------------------------------------------------------------------

namespace qvRegistry {

void SetStoreFile(const String& fileName) {
  TGuard guard(Store().Mutex);
  // An empty name goes back to the default location. Pending changes are first written to the old
  // file.
  Store().SetPath(fileName.empty() ? DefaultStorePath() : StringToFileName(fileName));
}

String StoreFile() {
  TGuard guard(Store().Mutex);
  return FileNameToString(Store().Path());
}

// True also when nothing was pending; false when the file could not be locked, read or written,
// with the changes still queued.
bool Flush() {
  TGuard guard(Store().Mutex);
  return Store().FlushLocked();
}

}  // namespace qvRegistry
