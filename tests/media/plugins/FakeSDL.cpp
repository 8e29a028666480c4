// A library with SDL's entry-point names but no "SDL_mutexP": the player's
// loader must refuse it and leave its path free.
#define QV_FAKE(name) \
  extern "C" __attribute__((visibility("default"))) int name() { return 0; }
// clang-format off
QV_FAKE(SDL_Init) QV_FAKE(SDL_Quit) QV_FAKE(SDL_GetError) QV_FAKE(SDL_OpenAudio) QV_FAKE(SDL_PauseAudio)
QV_FAKE(SDL_CloseAudio) QV_FAKE(SDL_MixAudio) QV_FAKE(SDL_WaitEvent) QV_FAKE(SDL_PushEvent) QV_FAKE(SDL_EventState)
QV_FAKE(SDL_GetVideoInfo) QV_FAKE(SDL_SetVideoMode) QV_FAKE(SDL_UpdateRect) QV_FAKE(SDL_WM_SetCaption)
QV_FAKE(SDL_MapRGB) QV_FAKE(SDL_FillRect) QV_FAKE(SDL_CreateYUVOverlay) QV_FAKE(SDL_LockYUVOverlay)
QV_FAKE(SDL_UnlockYUVOverlay) QV_FAKE(SDL_DisplayYUVOverlay) QV_FAKE(SDL_FreeYUVOverlay) QV_FAKE(SDL_CreateMutex)
QV_FAKE(SDL_mutexV) QV_FAKE(SDL_DestroyMutex) QV_FAKE(SDL_CreateCond) QV_FAKE(SDL_DestroyCond)
QV_FAKE(SDL_CondSignal) QV_FAKE(SDL_CondWait) QV_FAKE(SDL_CreateThread) QV_FAKE(SDL_WaitThread)
QV_FAKE(SDL_AudioDriverName) QV_FAKE(SDL_VideoDriverName)
    // clang-format on
