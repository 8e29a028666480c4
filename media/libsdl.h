#pragma once
// Private to media/: SDL 1.2 bound at run time. Its headers give the types of
// the entry points only; nothing of SDL is linked.

#include "core/DynLib.h"
#include "core/Types.h"

extern "C" {
#include <SDL/SDL.h>
}

// The header maps these names onto others; the loader binds them itself.
#undef SDL_LockMutex
#undef SDL_UnlockMutex
#undef SDL_putenv
#undef SDL_getenv

class TCriticalSection;

using TSDL_putenv = int (*)(char*);

// The 34 entry points the player calls, in binding order.
// clang-format off
#define QV_SDL_ENTRIES(X)                                                                                     \
  X(SDL_Init, "SDL_Init", decltype(&::SDL_Init))                                                             \
  X(SDL_Quit, "SDL_Quit", decltype(&::SDL_Quit))                                                             \
  X(SDL_putenv, "SDL_putenv", TSDL_putenv)                                                                   \
  X(SDL_GetError, "SDL_GetError", decltype(&::SDL_GetError))                                                 \
  X(SDL_OpenAudio, "SDL_OpenAudio", decltype(&::SDL_OpenAudio))                                              \
  X(SDL_PauseAudio, "SDL_PauseAudio", decltype(&::SDL_PauseAudio))                                           \
  X(SDL_CloseAudio, "SDL_CloseAudio", decltype(&::SDL_CloseAudio))                                           \
  X(SDL_MixAudio, "SDL_MixAudio", decltype(&::SDL_MixAudio))                                                 \
  X(SDL_WaitEvent, "SDL_WaitEvent", decltype(&::SDL_WaitEvent))                                              \
  X(SDL_PushEvent, "SDL_PushEvent", decltype(&::SDL_PushEvent))                                              \
  X(SDL_EventState, "SDL_EventState", decltype(&::SDL_EventState))                                           \
  X(SDL_GetVideoInfo, "SDL_GetVideoInfo", decltype(&::SDL_GetVideoInfo))                                     \
  X(SDL_SetVideoMode, "SDL_SetVideoMode", decltype(&::SDL_SetVideoMode))                                     \
  X(SDL_UpdateRect, "SDL_UpdateRect", decltype(&::SDL_UpdateRect))                                           \
  X(SDL_WM_SetCaption, "SDL_WM_SetCaption", decltype(&::SDL_WM_SetCaption))                                  \
  X(SDL_MapRGB, "SDL_MapRGB", decltype(&::SDL_MapRGB))                                                       \
  X(SDL_FillRect, "SDL_FillRect", decltype(&::SDL_FillRect))                                                 \
  X(SDL_CreateYUVOverlay, "SDL_CreateYUVOverlay", decltype(&::SDL_CreateYUVOverlay))                         \
  X(SDL_LockYUVOverlay, "SDL_LockYUVOverlay", decltype(&::SDL_LockYUVOverlay))                               \
  X(SDL_UnlockYUVOverlay, "SDL_UnlockYUVOverlay", decltype(&::SDL_UnlockYUVOverlay))                         \
  X(SDL_DisplayYUVOverlay, "SDL_DisplayYUVOverlay", decltype(&::SDL_DisplayYUVOverlay))                      \
  X(SDL_FreeYUVOverlay, "SDL_FreeYUVOverlay", decltype(&::SDL_FreeYUVOverlay))                               \
  X(SDL_CreateMutex, "SDL_CreateMutex", decltype(&::SDL_CreateMutex))                                        \
  X(SDL_LockMutex, "SDL_mutexP", decltype(&::SDL_mutexP))                                                    \
  X(SDL_UnlockMutex, "SDL_mutexV", decltype(&::SDL_mutexV))                                                  \
  X(SDL_DestroyMutex, "SDL_DestroyMutex", decltype(&::SDL_DestroyMutex))                                     \
  X(SDL_CreateCond, "SDL_CreateCond", decltype(&::SDL_CreateCond))                                           \
  X(SDL_DestroyCond, "SDL_DestroyCond", decltype(&::SDL_DestroyCond))                                        \
  X(SDL_CondSignal, "SDL_CondSignal", decltype(&::SDL_CondSignal))                                           \
  X(SDL_CondWait, "SDL_CondWait", decltype(&::SDL_CondWait))                                                 \
  X(SDL_CreateThread, "SDL_CreateThread", decltype(&::SDL_CreateThread))                                     \
  X(SDL_WaitThread, "SDL_WaitThread", decltype(&::SDL_WaitThread))                                           \
  X(SDL_AudioDriverName, "SDL_AudioDriverName", decltype(&::SDL_AudioDriverName))                            \
  X(SDL_VideoDriverName, "SDL_VideoDriverName", decltype(&::SDL_VideoDriverName))
// clang-format on

struct TSDLEntries {
#define QV_SDL_FIELD(field, name, type) type field = nullptr;
  QV_SDL_ENTRIES(QV_SDL_FIELD)
#undef QV_SDL_FIELD
};

// Binds one SDL library file for one player. A file is bound by one loader
// at a time: a second loader of a loaded file is refused, and a second
// player needs a copy of the library under another path.
class TSDLLoader {
 public:
  TSDLLoader() = default;
  ~TSDLLoader();
  TSDLLoader(const TSDLLoader&) = delete;
  TSDLLoader& operator=(const TSDLLoader&) = delete;

  bool Load(const String& APath, const String& AFile);
  bool Loaded() const { return FHandle != 0 && FFixuped; }
  void Unload();

  const TSDLEntries& Entries() const { return FEntries; }
  const String& LibFile() const { return FLibFile; }
  const String& LastErrMsg() const { return FLastErrMsg; }
  HMODULE Handle() const { return FHandle; }

 private:
  void Release();

  HMODULE FHandle = 0;
  bool FFixuped = false;
  String FLibFile;
  String FLastErrMsg;
  TSDLEntries FEntries;
};

namespace libsdl {

// The library's file name on this system.
extern const char16_t* const DefaultLibName;

// Serialises loading, the list of bound files, the environment the player
// hands SDL and SDL's start-up.
TCriticalSection& SDLLock();

// The full name of AFile in the folder APath (AFile alone without one).
String FullName(const String& APath, const String& AFile);

}  // namespace libsdl
