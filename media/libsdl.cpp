/*
 * Loads one SDL library file into a loader and fills its table of entry points, while a list
 * shared by the loaders keeps two of them off the same file name. Load and Unload take one lock
 * and both go through Release, so the handle, the table and the list change together.
 */
#include "media/libsdl.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/SyncObjs.h"
#include "media/MyUtils.h"

namespace {

struct TSDLGlobals {
  TCriticalSection Lock;
  // The files bound by some loader.
  std::vector<String> Loaded;
};

TSDLGlobals& Globals() {
  static TSDLGlobals* globals = new TSDLGlobals;  // outlives every player, also at exit
  return *globals;
}

bool Listed(const String& AName) {
  for (const String& s : Globals().Loaded)
    if (s == AName) return true;
  return false;
}

}  // namespace

namespace libsdl {

const char16_t* const DefaultLibName = u"libSDL-1.2.so.0";

TCriticalSection& SDLLock() { return Globals().Lock; }

String FullName(const String& APath, const String& AFile) {
  return APath.empty() ? AFile : IncludeTrailingPathDelimiter(APath) + AFile;
}

}  // namespace libsdl

TSDLLoader::~TSDLLoader() { Unload(); }

bool TSDLLoader::Load(const String& APath, const String& AFile) {
  const String name = libsdl::FullName(APath, AFile);
  // Comes before the list check, which would otherwise find this loader's own name and refuse it.
  if (Loaded() && FLibFile == name) return true;
  std::lock_guard guard(libsdl::SDLLock());
  if (Listed(name)) {
    FLastErrMsg = Format(u"%s alreay loaded in another instance.", {name});
    return false;
  }
  // From here the previous library is gone: when the new one fails to load or bind, the loader
  // ends up empty.
  Release();
  Integer code = 0;
  FHandle = MyUtils::LoadLibraryFromFolder(APath, AFile, code);
  if (FHandle == 0) {
    FLastErrMsg = Format(u"Load library %s error: %s", {name, LastLibraryError()});
    return false;
  }
  try {
#define QV_SDL_BIND(field, sym, type)                          \
  {                                                            \
    void* entry = nullptr;                                     \
    MyUtils::BindFunctions(AFile, FHandle, sym, false, entry); \
    FEntries.field = reinterpret_cast<type>(entry);            \
  }
    // The distribution's SDL takes the C library's environment as it is and
    // exports no putenv of its own.
#define QV_SDL_BIND_ONE(field, sym, type) \
  if (std::string(sym) == "SDL_putenv")   \
    FEntries.SDL_putenv = &::putenv;      \
  else                                    \
    QV_SDL_BIND(field, sym, type)
    QV_SDL_ENTRIES(QV_SDL_BIND_ONE)
#undef QV_SDL_BIND_ONE
#undef QV_SDL_BIND
  } catch (const Exception& e) {
    FLastErrMsg = e.Message();
    // Entries bound before the failure point into the library, so they are cleared before it is
    // freed. The name is not listed yet, so a later attempt is not refused.
    FEntries = TSDLEntries();
    FreeLibrary(FHandle);
    FHandle = 0;
    return false;
  }
  FFixuped = true;
  FLibFile = name;
  Globals().Loaded.push_back(name);
  return true;
}

void TSDLLoader::Unload() {
  std::lock_guard guard(libsdl::SDLLock());
  Release();
}

// Expects SDLLock to be held, since it edits the shared list. Each part is checked by itself, so a
// repeated call does nothing.
void TSDLLoader::Release() {
  if (FFixuped) {
    FEntries = TSDLEntries();
    FFixuped = false;
  }
  if (FHandle != 0) {
    FreeLibrary(FHandle);
    FHandle = 0;
  }
  if (!FLibFile.empty()) {
    auto& list = Globals().Loaded;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == FLibFile) {
        list.erase(it);
        break;
      }
    FLibFile.clear();
  }
}
