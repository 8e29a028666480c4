// Special folders from the XDG user directories, item-ID lists as objects of
// the layer, the task allocator and the desktop folder.

#include <cstdlib>
#include <mutex>
#include <set>

#include "core/Env.h"
#include "core/Files.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "platform/shell/ShellPrivate.h"

struct ITEMIDLIST__ {
  bool Computer = false;
  String Path;
};

namespace {

// Live items and blocks of the task allocator, so that freeing tells them
// apart and a stale pointer is refused instead of followed.
std::mutex gLock;
std::set<const void*>& Items() {
  static std::set<const void*> s;
  return s;
}
std::set<const void*>& Blocks() {
  static std::set<const void*> s;
  return s;
}

String AbsoluteOrEmpty(const String& path) { return !path.empty() && path[0] == PathDelim ? path : String(); }

String HomeFolder() { return ExcludeTrailingPathDelimiter(AbsoluteOrEmpty(GetEnvironmentVariable(u"HOME"))); }

String BaseFolder(const char16_t* variable, const char16_t* fallback) {
  String v = AbsoluteOrEmpty(GetEnvironmentVariable(variable));
  if (!v.empty()) return ExcludeTrailingPathDelimiter(v);
  const String home = HomeFolder();
  return home.empty() ? String() : home + fallback;
}

// One entry of user-dirs.dirs: KEY="$HOME/Name" or KEY="/absolute". "$HOME"
// alone means the user switched the folder off.
String UserDir(const char16_t* key) {
  const String config = BaseFolder(u"XDG_CONFIG_HOME", u"/.config");
  if (config.empty()) return String();
  const String file = config + u"/user-dirs.dirs";
  if (!FileExists(file)) return String();
  TStringList lines;
  try {
    lines.LoadFromFile(file);
  } catch (...) {
    return String();
  }
  const String prefix = String(key) + u"=";
  String found;
  for (Integer i = 0; i < lines.Count(); ++i) {
    const String line = Trim(lines.Strings(i));
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    String value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    String plain;
    for (size_t k = 0; k < value.size(); ++k) {
      if (value[k] == u'\\' && k + 1 < value.size()) ++k;
      plain += value[k];
    }
    found = plain;  // the last entry wins
  }
  if (found.compare(0, 5, u"$HOME") == 0) {
    const String rest = found.substr(5);
    if (rest.empty() || rest == u"/") return String();
    if (rest[0] != PathDelim) return String();
    const String home = HomeFolder();
    return home.empty() ? String() : ExcludeTrailingPathDelimiter(home + rest);
  }
  return ExcludeTrailingPathDelimiter(AbsoluteOrEmpty(found));
}

bool IsVirtualCsidl(int csidl) { return csidl == CSIDL_DRIVES; }

}  // namespace

namespace qvShell {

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
  if (!DirectoryExists(full) && !FileExists(full)) return nullptr;
  auto* item = new ITEMIDLIST__;
  item->Path = full.size() > 1 ? ExcludeTrailingPathDelimiter(full) : full;
  std::lock_guard<std::mutex> g(gLock);
  Items().insert(item);
  return item;
}

PIDLIST_ABSOLUTE MakeComputerItem() {
  auto* item = new ITEMIDLIST__;
  item->Computer = true;
  std::lock_guard<std::mutex> g(gLock);
  Items().insert(item);
  return item;
}

const ITEMIDLIST__* CheckItem(PCIDLIST_ABSOLUTE pidl) {
  std::lock_guard<std::mutex> g(gLock);
  return pidl && Items().count(pidl) ? pidl : nullptr;
}

String ItemPath(PCIDLIST_ABSOLUTE pidl) {
  const ITEMIDLIST__* item = CheckItem(pidl);
  return item ? item->Path : String();
}

String DisplayNameOfPath(const String& path) {
  if (path.size() <= 1) return path;
  return ExtractFileName(ExcludeTrailingPathDelimiter(path));
}

}  // namespace qvShell

// ---- The task allocator ----------------------------------------------------------------
void* CoTaskMemAlloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (p) {
    std::lock_guard<std::mutex> g(gLock);
    Blocks().insert(p);
  }
  return p;
}

void CoTaskMemFree(void* p) {
  if (!p) return;
  std::unique_lock<std::mutex> g(gLock);
  if (Items().erase(p)) {
    g.unlock();
    delete static_cast<ITEMIDLIST__*>(p);
  } else if (Blocks().erase(p)) {
    g.unlock();
    std::free(p);
  }
  // anything else is not ours: leaking it beats freeing a stranger's memory
}

void ILFree(PIDLIST_ABSOLUTE pidl) {
  std::unique_lock<std::mutex> g(gLock);
  if (pidl && Items().erase(pidl)) {
    g.unlock();
    delete pidl;
  }
}

PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE pidl) {
  const ITEMIDLIST__* item = qvShell::CheckItem(pidl);
  if (!item) return nullptr;
  auto* copy = new ITEMIDLIST__(*item);
  std::lock_guard<std::mutex> g(gLock);
  Items().insert(copy);
  return copy;
}

PIDLIST_ABSOLUTE ILCreateFromPath(LPCWSTR path) { return qvShell::MakePathItem(qvShell::FromBuffer(path)); }

HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}

namespace {
class TTaskAllocator : public IMalloc {
 public:
  void* Alloc(size_t size) override { return CoTaskMemAlloc(size); }
  void* Realloc(void* p, size_t size) override {
    if (!p) return CoTaskMemAlloc(size);
    std::lock_guard<std::mutex> g(gLock);
    if (!Blocks().count(p)) return nullptr;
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
  if (csidl & CSIDL_FLAG_CREATE) ForceDirectories(path);
  *pidl = qvShell::MakePathItem(path);
  return *pidl ? S_OK : HRESULT_FILE_NOT_FOUND;
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl) {
  return SHGetFolderLocation(owner, csidl, nullptr, 0, pidl);
}

HRESULT SHGetFolderPath(HWND, int csidl, void*, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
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
  return SUCCEEDED(SHGetFolderPath(owner, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path)) ? TRUE
                                                                                                       : FALSE;
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  const ITEMIDLIST__* item = qvShell::CheckItem(pidl);
  if (!item || item->Computer || item->Path.empty()) return FALSE;
  if (!qvShell::CopyToBuffer(item->Path, path, MAX_PATH)) {
    path[0] = 0;
    return FALSE;
  }
  return TRUE;
}

HRESULT StrRetToBuf(STRRET* str, PCIDLIST_ABSOLUTE, LPWSTR buffer, UINT maxCount) {
  if (!str || !buffer || maxCount == 0) return E_INVALIDARG;
  String text;
  switch (str->uType) {
    case STRRET_WSTR:
      text = qvShell::FromBuffer(str->pOleStr);
      CoTaskMemFree(str->pOleStr);
      str->pOleStr = nullptr;
      break;
    case STRRET_CSTR:
      text = UTF8ToString(std::string_view(str->cStr, strnlen(str->cStr, sizeof(str->cStr))));
      break;
    default:
      return E_INVALIDARG;
  }
  qvShell::CopyToBuffer(text, buffer, maxCount);
  return S_OK;
}

// ---- Folders of the shell ------------------------------------------------------------------
namespace {

const char16_t* const kComputerParsingName = u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

class TShellFolder : public IShellFolder {
 public:
  // The desktop is shared (Release keeps it); bound folders are the caller's.
  TShellFolder(const String& path, bool shared) : FPath(path), FShared(shared) {}

  HRESULT ParseDisplayName(HWND, void*, LPCWSTR name, ULONG* eaten, PIDLIST_ABSOLUTE* pidl,
                           ULONG* attributes) override {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    String text = qvShell::FromBuffer(name);
    if (text.empty()) return E_INVALIDARG;
    if (text == kComputerParsingName) {
      *pidl = qvShell::MakeComputerItem();
    } else {
      // a drive root of the layer ("D:") names the disc's folder
      if (text.size() >= 2 && text[1] == u':') {
        const String mount = qvShell::DriveMountPoint(text.substr(0, 2).c_str());
        if (mount.empty()) return HRESULT_FILE_NOT_FOUND;
        String rest = text.substr(2);
        for (auto& c : rest)
          if (c == u'\\') c = PathDelim;
        text = mount + rest;
      } else if (text[0] != PathDelim) {
        if (FPath.empty()) return E_INVALIDARG;
        text = IncludeTrailingPathDelimiter(FPath) + text;
      }
      *pidl = qvShell::MakePathItem(text);
    }
    if (!*pidl) return HRESULT_FILE_NOT_FOUND;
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
    const ITEMIDLIST__* item = qvShell::CheckItem(pidl);
    if (!item) return E_INVALIDARG;
    if (!item->Computer && !DirectoryExists(item->Path)) return E_INVALIDARG;
    *folder = new TShellFolder(item->Path, false);
    return S_OK;
  }

  HRESULT GetAttributesOf(UINT count, PCIDLIST_ABSOLUTE* pidls, ULONG* attributes) override {
    if (!attributes) return E_INVALIDARG;
    if (count == 0) {
      // the folder itself
      *attributes &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | (FPath.empty() ? 0 : SFGAO_FILESYSTEM);
      return S_OK;
    }
    if (!pidls) return E_INVALIDARG;
    ULONG all = ~ULONG(0);
    for (UINT i = 0; i < count; ++i) {
      const ITEMIDLIST__* item = qvShell::CheckItem(pidls[i]);
      if (!item) return E_INVALIDARG;
      all &= AttributesOf(*item);
    }
    *attributes &= all;
    return S_OK;
  }

  HRESULT GetDisplayNameOf(PCIDLIST_ABSOLUTE pidl, DWORD flags, STRRET* name) override {
    if (!name) return E_INVALIDARG;
    const ITEMIDLIST__* item = qvShell::CheckItem(pidl);
    if (!item) return E_INVALIDARG;
    String text;
    if (item->Computer)
      text = (flags & SHGDN_FORPARSING) ? String(kComputerParsingName) : String(u"Computer");
    else
      text = (flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER) ? item->Path
                                                                     : qvShell::DisplayNameOfPath(item->Path);
    auto* out = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
    if (!out) return E_OUTOFMEMORY;
    qvShell::CopyToBuffer(text, out, text.size() + 1);
    name->uType = STRRET_WSTR;
    name->pOleStr = out;
    return S_OK;
  }

  ULONG Release() override {
    if (FShared) return 1;
    delete this;
    return 0;
  }

 private:
  static ULONG AttributesOf(const ITEMIDLIST__& item) {
    if (item.Computer) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    ULONG a = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
    if (DirectoryExists(item.Path)) {
      a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
      TSearchRec rec;
      if (FindFirst(IncludeTrailingPathDelimiter(item.Path) + u"*", faDirectory | faHidden, rec) == 0) {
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
    const String name = qvShell::DisplayNameOfPath(item.Path);
    if (!name.empty() && name[0] == u'.') a |= SFGAO_HIDDEN;
    return a;
  }

  String FPath;
  bool FShared;
};

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
  if (!folder) return E_INVALIDARG;
  static TShellFolder desktop(String(), true);
  *folder = &desktop;
  return S_OK;
}
