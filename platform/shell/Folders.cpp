// Special folders from the XDG user directories, item-ID lists as objects of
// the layer, the task allocator and the desktop folder.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "core/Env.h"
#include "core/Files.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/shell/ShellPrivate.h"

namespace {

// Live blocks of the task allocator, so that freeing a stranger's pointer is
// refused instead of followed.
std::mutex gLock;
// Built on first use, so an allocation made while other globals are still being constructed finds
// a ready set. Callers hold gLock for as long as they use it.
std::set<const void*>& Blocks() {
  static std::set<const void*> s;
  return s;
}

// Item kinds: a part of a path, or the computer.
constexpr uint8_t kPart = 'F', kComputer = 'C';
// Deeper lists than a path can be are not well formed.
constexpr size_t kMaxItems = 260;

// An item-ID list taken apart. With Computer unset and no parts it is the empty list, which means
// the starting folder itself, or "/" when read from the root.
struct TItems {
  bool Computer = false;
  std::vector<std::string> Parts;  // UTF-8
};

// Walks items made of a 16-bit size, low byte first, a kind byte and a name; the size counts its
// own two bytes, and a size of 0 ends the list. On false, items may hold the parts read so far, so
// callers must not use it.
bool ParseItems(PCIDLIST_ABSOLUTE pidl, TItems& items) {
  items = TItems();
  if (!pidl) return false;
  auto p = reinterpret_cast<const uint8_t*>(pidl);
  for (size_t n = 0;; ++n) {
    // Put together from single bytes, so a list at an odd address can be read too.
    const uint16_t cb = uint16_t(p[0] | (p[1] << 8));
    if (cb == 0) return true;
    // A size under 3 has no room for the kind byte, and 1 or 2 would make the walk step into the
    // middle of an item. The count limit stops a list whose end mark is lost.
    if (cb < 3 || n >= kMaxItems) return false;
    if (p[2] == kComputer && (cb == 3 || (cb == 4 && p[3] == 0)) && n == 0)
      items.Computer = true;
    else if (p[2] == kPart && cb > 3 && !items.Computer) {
      std::string name(reinterpret_cast<const char*>(p + 3), cb - 3);
      if (name.back() == '\0') name.pop_back();  // the padding
      // Refuses a name that was only padding, and one with a zero inside, which would be cut short
      // wherever it is used as a C string.
      if (name.empty() || name.find('\0') != std::string::npos) return false;
      items.Parts.push_back(name);
    } else
      return false;
    p += cb;
  }
}

PIDLIST_ABSOLUTE BuildItems(const TItems& items) {
  std::string bytes;
  // items of even size keep every size field 2-aligned for callers that
  // read it as a 16-bit value
  auto add = [&bytes](uint8_t kind, const std::string& name) {
    // Header, name and one spare byte, rounded down to even: "ab" gives 6 with one byte of
    // padding, "abc" gives 6 with none. SplitPath caps a name at 0xFFF0 bytes, so the size still
    // fits its 16 bits.
    const size_t cb = (3 + name.size() + 1) & ~size_t(1);
    bytes += char(cb & 0xFF);
    bytes += char(cb >> 8);
    bytes += char(kind);
    bytes += name;
    bytes.resize(bytes.size() + (cb - 3 - name.size()), '\0');
  };
  if (items.Computer) add(kComputer, std::string());
  for (const auto& part : items.Parts) add(kPart, part);
  // The end mark. With no items it is the whole list, and that is how "/" is stored.
  bytes.append(2, '\0');
  void* block = CoTaskMemAlloc(bytes.size());
  if (!block) return nullptr;
  std::memcpy(block, bytes.data(), bytes.size());
  return static_cast<PIDLIST_ABSOLUTE>(block);
}

// Empty pieces are dropped: "/home//me/" gives "home" and "me", and "/" gives no parts at all.
std::vector<std::string> SplitPath(const String& path) {
  std::vector<std::string> parts;
  const std::string utf8 = StringToFileName(path);
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('/', start);
    if (end == std::string::npos) end = utf8.size();
    // a name longer than an item holds cannot be on a disk either
    if (end > start) parts.push_back(utf8.substr(start, std::min<size_t>(end - start, 0xFFF0)));
    start = end + 1;
  }
  return parts;
}

String JoinParts(const String& base, const std::vector<std::string>& parts) {
  String path = base;
  for (const auto& p : parts) path = IncludeTrailingPathDelimiter(path) + FileNameToString(p);
  return path.empty() ? String(u"/") : path;
}

// A relative value counts as not set, since it would otherwise depend on the current folder.
String AbsoluteOrEmpty(const String& path) { return !path.empty() && path[0] == PathDelim ? path : String(); }

String HomeFolder() { return ExcludeTrailingPathDelimiter(AbsoluteOrEmpty(GetEnvironmentVariable(u"HOME"))); }

// With HOME at "/home/me" and XDG_CACHE_HOME unset or relative, the fallback "/.cache" gives
// "/home/me/.cache". The fallback must start with a delimiter. Without a usable HOME either, the
// result is empty.
String BaseFolder(const char16_t* variable, const char16_t* fallback) {
  String v = AbsoluteOrEmpty(GetEnvironmentVariable(variable));
  if (!v.empty()) return ExcludeTrailingPathDelimiter(v);
  const String home = HomeFolder();
  return home.empty() ? String() : home + fallback;
}

// The folder a user-dirs.dirs names for key, from the file's lines.
String UserDir(const char16_t* key) {
  // The settings are read anew on each call, so a changed file takes effect at once.
  const String config = BaseFolder(u"XDG_CONFIG_HOME", u"/.config");
  if (config.empty()) return String();
  const String file = config + u"/user-dirs.dirs";
  if (!FileExists(file)) return String();
  TStringList lines;
  try {
    lines.LoadFromFile(file);
  } catch (...) {
    // An unreadable settings file means no folder is set there.
    return String();
  }
  return qvShell::UserDirOfLines(lines, key, HomeFolder());
}

// The computer has no path: SHGetFolderLocation answers it with an item, while SpecialFolderPath
// has no case for it and SHGetFolderPath therefore fails.
bool IsVirtualCsidl(int csidl) { return csidl == CSIDL_DRIVES; }

}  // namespace

namespace qvShell {

// One entry of user-dirs.dirs: KEY="$HOME/Name" or KEY="/absolute". "$HOME"
// alone means the user switched the folder off.
String UserDirOfLines(const TStrings& lines, const String& key, const String& home) {
  // The "=" belongs to the prefix, so a longer key that begins the same way does not match.
  const String prefix = key + u"=";
  String found;
  for (Integer i = 0; i < lines.Count(); ++i) {
    const String line = Trim(lines.Strings(i));
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    String value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    String plain;
    for (size_t k = 0; k < value.size(); ++k) {
      // A backslash stands for the character after it, so \" becomes a plain quote; one at the
      // very end stays as it is.
      if (value[k] == u'\\' && k + 1 < value.size()) ++k;
      plain += value[k];
    }
    found = plain;  // the last entry wins
  }
  // Expanded after the quotes are gone: "$HOME/Music" leaves "/Music", which is put after the home
  // folder. Something like "$HOMEX" is another name and counts as not set.
  if (found.compare(0, 5, u"$HOME") == 0) {
    const String rest = found.substr(5);
    if (rest.empty() || rest == u"/") return String();
    if (rest[0] != PathDelim) return String();
    return home.empty() ? String() : ExcludeTrailingPathDelimiter(home + rest);
  }
  return ExcludeTrailingPathDelimiter(AbsoluteOrEmpty(found));
}

// An empty result means unknown or not set. The folder is not checked or created here; that is
// left to the callers. Flag bits are masked off, so a csidl may arrive with CSIDL_FLAG_CREATE
// still in it.
String SpecialFolderPath(int csidl) {
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserDir(u"XDG_DESKTOP_DIR");
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: return UserDir(u"XDG_DOCUMENTS_DIR");
    case CSIDL_MYMUSIC: return UserDir(u"XDG_MUSIC_DIR");
    case CSIDL_MYVIDEO: return UserDir(u"XDG_VIDEOS_DIR");
    case CSIDL_MYPICTURES: return UserDir(u"XDG_PICTURES_DIR");
    case CSIDL_TEMPLATES: return UserDir(u"XDG_TEMPLATES_DIR");
    case CSIDL_PROFILE: return HomeFolder();
    case CSIDL_APPDATA: return BaseFolder(u"XDG_CONFIG_HOME", u"/.config");
    case CSIDL_LOCAL_APPDATA: return BaseFolder(u"XDG_DATA_HOME", u"/.local/share");
    case CSIDL_INTERNET_CACHE: return BaseFolder(u"XDG_CACHE_HOME", u"/.cache");
    default: return String();
  }
}

PIDLIST_ABSOLUTE MakePathItem(const String& path) {
  if (path.empty()) return nullptr;
  const String full = ExpandFileName(path);
  // Only what exists gets an item, so callers that want a folder created must do so first.
  if (!DirectoryExists(full) && !FileExists(full)) return nullptr;
  TItems items;
  items.Parts = SplitPath(full);
  return BuildItems(items);
}

PIDLIST_ABSOLUTE MakeComputerItem() {
  TItems items;
  items.Computer = true;
  return BuildItems(items);
}

String ItemPath(PCIDLIST_ABSOLUTE pidl) {
  TItems items;
  // Null, malformed and computer lists all come back empty, while a valid list without items comes
  // back as "/".
  if (!ParseItems(pidl, items) || items.Computer) return String();
  return JoinParts(String(), items.Parts);
}

String DisplayNameOfPath(const String& path) {
  if (path.size() <= 1) return path;
  return ExtractFileName(ExcludeTrailingPathDelimiter(path));
}

}  // namespace qvShell

// ---- The task allocator ----------------------------------------------------------------
void* CoTaskMemAlloc(size_t size) {
  // A request for 0 bytes still gets a block of its own, so null means only that memory ran out.
  void* p = std::malloc(size ? size : 1);
  if (p) {
    std::lock_guard<std::mutex> g(gLock);
    Blocks().insert(p);
  }
  return p;
}

void CoTaskMemFree(void* p) {
  if (!p) return;
  {
    std::lock_guard<std::mutex> g(gLock);
    // not ours: leaking it beats freeing a stranger's memory
    if (!Blocks().erase(p)) return;
  }
  // Freed after its entry is gone. The other way round, another thread could be given the same
  // address in between and have its new entry erased.
  std::free(p);
}

void ILFree(PIDLIST_ABSOLUTE pidl) { CoTaskMemFree(pidl); }

// The size in bytes with the end mark: 2 for an empty list, 10 for "/home" (an item of 8 and the
// mark). 0 means a null list or one with more than kMaxItems items. Kinds and names are not
// checked.
UINT ILGetSize(PCIDLIST_ABSOLUTE pidl) {
  if (!pidl) return 0;
  auto p = reinterpret_cast<const uint8_t*>(pidl);
  size_t size = 0;
  for (size_t n = 0; n <= kMaxItems; ++n) {
    const uint16_t cb = uint16_t(p[size] | (p[size + 1] << 8));
    if (cb == 0) return UINT(size + 2);
    size += cb;
  }
  return 0;
}

PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE pidl) {
  const UINT size = ILGetSize(pidl);
  if (!size) return nullptr;
  void* copy = CoTaskMemAlloc(size);
  if (copy) std::memcpy(copy, pidl, size);
  return static_cast<PIDLIST_ABSOLUTE>(copy);
}

PIDLIST_ABSOLUTE ILCreateFromPath(LPCWSTR path) { return qvShell::MakePathItem(qvShell::FromBuffer(path)); }

HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}

namespace {
// Shares the block register with CoTaskMemAlloc, so a block from either side may be freed through
// the other.
class TTaskAllocator : public IMalloc {
 public:
  void* Alloc(size_t size) override { return CoTaskMemAlloc(size); }
  void* Realloc(void* p, size_t size) override {
    // Must come before the lock: CoTaskMemAlloc takes gLock itself, and locking a std::mutex twice
    // in one thread is not allowed.
    if (!p) return CoTaskMemAlloc(size);
    std::lock_guard<std::mutex> g(gLock);
    if (!Blocks().count(p)) return nullptr;
    // The lock is held across the call, so no other thread can register the old address before the
    // set is corrected. If it fails, the old block stays valid and registered.
    void* q = std::realloc(p, size ? size : 1);
    if (q) {
      Blocks().erase(p);
      Blocks().insert(q);
    }
    return q;
  }
  void Free(void* p) override { CoTaskMemFree(p); }
  ULONG Release() override { return 1; }
};
}  // namespace

HRESULT SHGetMalloc(IMalloc** malloc) {
  if (!malloc) return E_INVALIDARG;
  static TTaskAllocator allocator;
  *malloc = &allocator;
  return S_OK;
}

// ---- Special folders ------------------------------------------------------------------------
HRESULT SHGetFolderLocation(HWND, int csidl, void*, DWORD, PIDLIST_ABSOLUTE* pidl) {
  if (!pidl) return E_INVALIDARG;
  *pidl = nullptr;
  const int id = csidl & ~CSIDL_FLAG_MASK;
  if (IsVirtualCsidl(id)) {
    *pidl = qvShell::MakeComputerItem();
    return S_OK;
  }
  const String path = qvShell::SpecialFolderPath(id);
  if (path.empty()) return E_FAIL;
  // Has to precede MakePathItem, which gives null for a missing folder. A failed creation
  // therefore shows up as HRESULT_FILE_NOT_FOUND.
  if (csidl & CSIDL_FLAG_CREATE) ForceDirectories(path);
  *pidl = qvShell::MakePathItem(path);
  return *pidl ? S_OK : HRESULT_FILE_NOT_FOUND;
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl) {
  return SHGetFolderLocation(owner, csidl, nullptr, 0, pidl);
}

HRESULT SHGetFolderPath(HWND, int csidl, void*, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  // Emptied first, so each failure from here on leaves the caller an empty string. The buffer must
  // hold MAX_PATH characters.
  path[0] = 0;
  const String folder = qvShell::SpecialFolderPath(csidl);
  if (folder.empty()) return E_FAIL;
  if (csidl & CSIDL_FLAG_CREATE) ForceDirectories(folder);
  if (!(csidl & CSIDL_FLAG_DONT_VERIFY) && !DirectoryExists(folder)) return HRESULT_FILE_NOT_FOUND;
  if (!qvShell::CopyToBuffer(folder, path, MAX_PATH)) {
    path[0] = 0;
    return E_FAIL;
  }
  return S_OK;
}

BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create) {
  return SUCCEEDED(SHGetFolderPath(owner, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path)) ? TRUE : FALSE;
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  const String full = qvShell::ItemPath(pidl);
  if (full.empty()) return FALSE;
  if (!qvShell::CopyToBuffer(full, path, MAX_PATH)) {
    path[0] = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, char* path) {
  if (!path) return FALSE;
  path[0] = 0;
  char16_t wide[MAX_PATH];
  if (!SHGetPathFromIDList(pidl, wide)) return FALSE;
  const std::string utf8 = StringToUTF8(wide);
  // UTF-8 can be longer than the wide form: 200 letters "é" fit in wide but need 400 bytes. Such a
  // path fails, with path left empty.
  if (utf8.size() >= size_t(MAX_PATH)) return FALSE;
  std::copy(utf8.begin(), utf8.end(), path);
  path[utf8.size()] = 0;
  return TRUE;
}

HRESULT StrRetToBuf(STRRET* str, PCIDLIST_ABSOLUTE pidl, LPWSTR buffer, UINT maxCount) {
  if (!str || !buffer || maxCount == 0) return E_INVALIDARG;
  String text;
  switch (str->uType) {
    case STRRET_WSTR:
      text = qvShell::FromBuffer(str->pOleStr);
      // The string is used up by this call; the pointer is cleared so that a second call cannot
      // free it again.
      CoTaskMemFree(str->pOleStr);
      str->pOleStr = nullptr;
      break;
    case STRRET_CSTR: text = UTF8ToString(std::string_view(str->cStr, strnlen(str->cStr, sizeof(str->cStr)))); break;
    case STRRET_OFFSET: {
      const UINT size = ILGetSize(pidl);
      // A null list has size 0, so every offset is refused before the pointer is used.
      if (str->uOffset >= size) return E_INVALIDARG;
      const char* at = reinterpret_cast<const char*>(pidl) + str->uOffset;
      text = UTF8ToString(std::string_view(at, strnlen(at, size - str->uOffset)));
      break;
    }
    default: return E_INVALIDARG;
  }
  qvShell::CopyToBuffer(text, buffer, maxCount);
  return S_OK;
}

// ---- Folders of the shell ------------------------------------------------------------------
namespace {

const char16_t* const kComputerParsingName = u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

// Lists given to and returned by a folder are relative to FPath. ItemPath reads them from "/", so
// only lists made by the root folder can go there; others must come back to the folder that made
// them.
class TShellFolder : public IShellFolder {
 public:
  // The root is shared (Release keeps it); bound folders are the caller's.
  // A folder of the computer lists the root's items.
  TShellFolder(const String& path, bool shared) : FPath(path), FShared(shared) {}

  HRESULT ParseDisplayName(HWND, void*, LPCWSTR name, ULONG* eaten, PIDLIST_ABSOLUTE* pidl,
                           ULONG* attributes) override {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    String text = qvShell::FromBuffer(name);
    if (text.empty()) return E_INVALIDARG;
    TItems items;
    if (text == kComputerParsingName) {
      if (FPath != u"/") return E_INVALIDARG;
      items.Computer = true;
    } else {
      // a drive root of the layer ("D:\") names the disc's folder
      if (text.size() >= 2 && text[1] == u':') {
        const String mount = qvShell::DriveMountPoint(text.substr(0, 2).c_str());
        if (mount.empty()) return HRESULT_FILE_NOT_FOUND;
        String rest = text.substr(2);
        for (auto& c : rest)
          if (c == u'\\') c = PathDelim;
        // With D: mounted at "/media/disc", "D:\docs" becomes "/media/disc/docs". An unknown
        // letter or an empty drive has no mount point and was refused above.
        text = mount + rest;
      } else if (text[0] != PathDelim) {
        text = IncludeTrailingPathDelimiter(FPath) + text;
      }
      const String full = ExpandFileName(text);
      if (!DirectoryExists(full) && !FileExists(full)) return HRESULT_FILE_NOT_FOUND;
      const std::vector<std::string> all = SplitPath(full), base = SplitPath(FPath);
      // Compared part by part after ".." has been resolved, so "/home/me2" is not inside
      // "/home/me", and a name cannot climb out of this folder. From "/home", the path
      // "/home/me/docs" leaves "me" and "docs".
      if (all.size() < base.size() || !std::equal(base.begin(), base.end(), all.begin())) return E_INVALIDARG;
      items.Parts.assign(all.begin() + long(base.size()), all.end());
    }
    *pidl = BuildItems(items);
    if (!*pidl) return E_OUTOFMEMORY;
    if (eaten) *eaten = ULONG(qvShell::FromBuffer(name).size());
    if (attributes) {
      PCIDLIST_ABSOLUTE one = *pidl;
      GetAttributesOf(1, &one, attributes);
    }
    return S_OK;
  }

  HRESULT BindToObject(PCIDLIST_ABSOLUTE pidl, void*, IShellFolder** folder) override {
    if (!folder) return E_INVALIDARG;
    *folder = nullptr;
    TItems items;
    if (!ParseItems(pidl, items)) return E_INVALIDARG;
    const String path = items.Computer ? String(u"/") : JoinParts(FPath, items.Parts);
    if (!DirectoryExists(path)) return E_INVALIDARG;
    *folder = new TShellFolder(path, false);
    return S_OK;
  }

  HRESULT GetAttributesOf(UINT count, PCIDLIST_ABSOLUTE* pidls, ULONG* attributes) override {
    if (!attributes) return E_INVALIDARG;
    // No items means the question is about this folder itself.
    if (count == 0) {
      *attributes &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | SFGAO_FILESYSTEM;
      return S_OK;
    }
    if (!pidls) return E_INVALIDARG;
    // Starts with all bits set and keeps those that every item has; the result is then masked with
    // the bits the caller asked for. A path that no longer exists contributes 0 and clears them
    // all.
    ULONG all = ~ULONG(0);
    for (UINT i = 0; i < count; ++i) {
      TItems items;
      if (!ParseItems(pidls[i], items)) return E_INVALIDARG;
      all &= items.Computer ? ULONG(SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR)
                            : AttributesOf(JoinParts(FPath, items.Parts));
    }
    *attributes &= all;
    return S_OK;
  }

  HRESULT GetDisplayNameOf(PCIDLIST_ABSOLUTE pidl, DWORD flags, STRRET* name) override {
    if (!name) return E_INVALIDARG;
    TItems items;
    if (!ParseItems(pidl, items)) return E_INVALIDARG;
    String text;
    if (items.Computer) {
      text = (flags & SHGDN_FORPARSING) ? String(kComputerParsingName) : String(u"Computer");
    } else {
      const String path = JoinParts(FPath, items.Parts);
      // The full path is given only for parsing without SHGDN_INFOLDER; other combinations give
      // the last name.
      text = (flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER) ? path : qvShell::DisplayNameOfPath(path);
    }
    // From the task allocator, because StrRetToBuf, or a caller reading the STRRET itself, frees
    // it with CoTaskMemFree.
    auto* out = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (!out) return E_OUTOFMEMORY;
    qvShell::CopyToBuffer(text, out, text.size() + 1);
    name->uType = STRRET_WSTR;
    name->pOleStr = out;
    return S_OK;
  }

  ULONG Release() override {
    // There is no reference count: the first Release of a bound folder deletes it, so it must be
    // called just once for each BindToObject.
    if (FShared) return 1;
    delete this;
    return 0;
  }

 private:
  static ULONG AttributesOf(const String& path) {
    if (!DirectoryExists(path) && !FileExists(path)) return 0;
    ULONG a = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
    if (DirectoryExists(path)) {
      a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
      TSearchRec rec;
      // Hidden folders are asked for as well, so a folder with nothing but hidden ones inside
      // still reports SFGAO_HASSUBFOLDER.
      if (FindFirst(IncludeTrailingPathDelimiter(path) + u"*", faDirectory | faHidden, rec) == 0) {
        do {
          if ((rec.Attr & faDirectory) && rec.Name != u"." && rec.Name != u"..") {
            a |= SFGAO_HASSUBFOLDER;
            break;
          }
        } while (FindNext(rec) == 0);
        FindClose(rec);
      }
    } else {
      a |= SFGAO_STREAM;
    }
    const String name = qvShell::DisplayNameOfPath(path);
    if (!name.empty() && name[0] == u'.') a |= SFGAO_HIDDEN;
    return a;
  }

  String FPath;
  bool FShared;
};

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
  if (!folder) return E_INVALIDARG;
  // One root for all callers, made on the first call; its Release does nothing, so callers may
  // release it as usual.
  static TShellFolder root(u"/", true);
  *folder = &root;
  return S_OK;
}
