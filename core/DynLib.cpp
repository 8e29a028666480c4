/*
 * Keeps a reference-counted table of loaded modules, backed either by the system loader or by
 * tables of entry points registered in the process. A load tries the registered tables first and
 * then dlopen; the handle it returns is the key by which lookup and release find the module again.
 * One mutex guards the shared tables, while the last error text is kept per thread. A built-in has
 * to be registered before a load can find it.
 */
#include "core/DynLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Utf.h"

namespace {

struct TBuiltinEntry {
  std::string Name;
  Word Ordinal;
  void* Address;
};

struct TBuiltin {
  String Name;
  std::vector<TBuiltinEntry> Entries;
};

// A loaded module has either Dl or Builtin set, and the null one tells lookup and release which
// kind it is.
struct TModule {
  void* Dl = nullptr;
  const TBuiltin* Builtin = nullptr;
  Integer Refs = 0;
  String Name;
};

std::mutex gLock;
std::map<HMODULE, TModule> gModules;
std::map<String, TBuiltin> gBuiltins;  // keyed by the lower-case name
std::set<std::string> gAbsent;
// Set on failure and not cleared by a later success, so it tells something just after a failed
// call.
thread_local String gLastError;

String Lower(const String& s) {
  String r = s;
  for (Char& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
  return r;
}

String FilePart(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

String DlErrorText() {
  const char* e = dlerror();
  return e ? UTF8ToString(e) : String(u"unknown error");
}

void* Fail(const String& text) {
  gLastError = text;
  return nullptr;
}

String UndefinedSymbol(const String& module, const std::string& name) {
  return module + u": undefined symbol: " + UTF8ToString(name);
}

// Caller holds gLock.
HMODULE LoadLocked(const String& name) {
  if (name.empty()) {
    gLastError = u"No library name given";
    return 0;
  }
  // Only the last path part is compared, so with "foo.so" registered, "/opt/x/Foo.so" gets the
  // built-in and no file is opened.
  auto b = gBuiltins.find(Lower(FilePart(name)));
  if (b != gBuiltins.end()) {
    // The address of the map value serves as the handle; std::map does not move its nodes, so it
    // holds until the built-in is unregistered.
    const HMODULE h = reinterpret_cast<HMODULE>(&b->second);
    TModule& m = gModules[h];
    m.Builtin = &b->second;
    m.Name = b->second.Name;
    ++m.Refs;
    return h;
  }
  const std::string path = StringToFileName(name);
  if (path.find('\0') != std::string::npos) {
    gLastError = name + u": invalid library name";
    return 0;
  }
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    gLastError = DlErrorText();
    // The loader keeps no error number; tell a missing file from a bad one.
    const bool missing = path.find('/') == std::string::npos ? gLastError.find(u"No such file") != String::npos
                                                             : access(path.c_str(), F_OK) != 0;
    SetLastError(missing ? ENOENT : ENOEXEC);
    return 0;
  }
  const HMODULE h = reinterpret_cast<HMODULE>(dl);
  // dlopen returns the same handle for a library already loaded, so a second load finds this entry
  // and raises Refs.
  TModule& m = gModules[h];
  m.Dl = dl;
  m.Name = name;
  ++m.Refs;
  return h;
}

}  // namespace

HMODULE LoadLibrary(const String& name) {
  std::lock_guard<std::mutex> g(gLock);
  return LoadLocked(name);
}

HMODULE LoadLibraryFrom(const String& folder, const String& name) {
  if (!folder.empty()) {
    String path = folder;
    if (path.back() != u'/') path += u'/';
    path += name;
    if (access(StringToFileName(path).c_str(), F_OK) == 0) return LoadLibrary(path);
  }
  return LoadLibrary(name);
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!name || !*name) return Fail(u"No entry point name given");
  std::lock_guard<std::mutex> g(gLock);
  auto it = gModules.find(module);
  if (it == gModules.end()) return Fail(u"Invalid module handle");
  const TModule& m = it->second;
  if (gAbsent.count(name)) return Fail(UndefinedSymbol(m.Name, name));
  if (m.Builtin) {
    for (const TBuiltinEntry& e : m.Builtin->Entries)
      if (e.Name == name) return e.Address;
    return Fail(UndefinedSymbol(m.Name, name));
  }
  // Clears any older loader error, so the text read after a failed dlsym belongs to this lookup.
  dlerror();
  void* address = dlsym(m.Dl, name);
  if (!address) return Fail(DlErrorText());
  return address;
}

void* GetProcAddressByOrdinal(HMODULE module, Word ordinal) {
  std::lock_guard<std::mutex> g(gLock);
  auto it = gModules.find(module);
  if (it == gModules.end()) return Fail(u"Invalid module handle");
  const TModule& m = it->second;
  const String missing = m.Name + u": no entry point with ordinal " + UTF8ToString(std::to_string(ordinal));
  if (!m.Builtin || ordinal == 0) return Fail(missing);
  for (const TBuiltinEntry& e : m.Builtin->Entries) {
    if (e.Ordinal != ordinal) continue;
    // An absent name hides its entry from lookup by ordinal too; entries without a name cannot be
    // switched off.
    if (!e.Name.empty() && gAbsent.count(e.Name)) break;
    return e.Address;
  }
  return Fail(missing);
}

bool FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> g(gLock);
  auto it = gModules.find(module);
  if (it == gModules.end()) {
    gLastError = u"Invalid module handle";
    return false;
  }
  TModule& m = it->second;
  // Every load that reached dlopen added a loader reference, so each release gives one back, not
  // just the last.
  if (m.Dl) dlclose(m.Dl);
  if (--m.Refs == 0) gModules.erase(it);
  return true;
}

String LastLibraryError() { return gLastError; }

namespace qvDynLib {

void RegisterBuiltinModule(const String& name, std::initializer_list<TEntry> entries) {
  std::lock_guard<std::mutex> g(gLock);
  // Registering a name again reuses its map node, so handles already given out stay valid and see
  // the new entries.
  TBuiltin& b = gBuiltins[Lower(name)];
  b.Name = name;
  b.Entries.clear();
  for (const TEntry& e : entries) b.Entries.push_back({e.Name ? e.Name : "", e.Ordinal, e.Address});
}

void UnregisterBuiltinModule(const String& name) {
  std::lock_guard<std::mutex> g(gLock);
  auto b = gBuiltins.find(Lower(name));
  if (b == gBuiltins.end()) return;
  // Drops the loaded entry whatever its Refs, since its Builtin pointer would dangle after the
  // next erase.
  gModules.erase(reinterpret_cast<HMODULE>(&b->second));
  gBuiltins.erase(b);
}

void SetEntryPointAbsent(const char* name, bool absent) {
  if (!name) return;
  std::lock_guard<std::mutex> g(gLock);
  if (absent) {
    gAbsent.insert(name);
  } else {
    gAbsent.erase(name);
  }
}

void ClearAbsentEntryPoints() {
  std::lock_guard<std::mutex> g(gLock);
  gAbsent.clear();
}

}  // namespace qvDynLib
