#pragma once
// Frame-hook plug-ins: shared libraries exporting "Configure", "Process" and
// "Release" (C calling convention) through which a conversion passes every
// decoded picture, in chain order.

#include "core/Types.h"

struct TAVPicture;

using TFrameHookConfigureFn = int (*)(void** ctxp, int argc, char* argv[]);
using TFrameHookProcessFn = void (*)(void* ctx, TAVPicture* picture, int pix_fmt, int width, int height, Int64 pts);
using TFrameHookReleaseFn = void (*)(void* ctx);

struct TFrameHookEntry {
  TFrameHookEntry* next = nullptr;
  TFrameHookConfigureFn Configure = nullptr;
  TFrameHookProcessFn Process = nullptr;
  TFrameHookReleaseFn Release = nullptr;
  void* ctx = nullptr;
};

namespace FrameHook {

// argv[0] names the library (loaded once per process and kept); the entry is
// configured with all arguments and appended to the chain. 0, or -2 without
// arguments or entry points, -1 when the library cannot be loaded, -12 out
// of memory, -22 when Configure fails.
int AddHook(TFrameHookEntry*& AChain, int argc, char* argv[]);
void ProcessHooks(TFrameHookEntry* AChain, TAVPicture* APicture, int APixFmt, Int64 APTS, int AWidth, int AHeight);
// Releases every entry and empties the chain.
void ReleaseHooks(TFrameHookEntry*& AChain);

// How many plug-in libraries the process has loaded.
Integer LoadedLibraryCount();

}  // namespace FrameHook
