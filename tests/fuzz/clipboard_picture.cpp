// fuzz-links: framework
// The clipboard's picture formats as the framework reads them into a
// picture: the first byte picks where the rest comes from (0: this
// program's picture format, a class name and the graphic's data; 1: a PNG
// another program offers; 2: a DIB handed over), then whatever picture came
// is put back and read again. Bad data gives no picture, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Exceptions.h"
#include "core/Streams.h"
#include "framework/Clipbrd.h"
#include "framework/Graphics.h"
#include "platform/Driver.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"

namespace {
void Hand(UINT AFormat, const std::vector<uint8_t>& ABytes) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ABytes.size());
  if (void* p = GlobalLock(block)) {
    if (!ABytes.empty()) std::memcpy(p, ABytes.data(), ABytes.size());
    GlobalUnlock(block);
  }
  if (!SetClipboardData(AFormat, block)) GlobalFree(block);
  CloseClipboard();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: Hand(CF_PICTURE(), bytes); break;
    case 1: qvWm::Driver().SetClipboard({TClipboardItem{"image/png", bytes}}); break;
    default: Hand(CF_DIB, bytes); break;
  }
  TPicture picture;
  try {
    picture.Assign(Clipboard());
  } catch (const Exception&) {
  }
  TBitmap bitmap;
  try {
    bitmap.Assign(Clipboard());
  } catch (const Exception&) {
  }
  if (picture.Graphic() && !picture.Graphic()->Empty()) {
    // What was read goes back as this program hands pictures over.
    Clipboard()->Assign(&picture);
    TPicture again;
    again.Assign(Clipboard());
    if (!again.Graphic() || again.Graphic()->Width() != picture.Graphic()->Width() ||
        again.Graphic()->Height() != picture.Graphic()->Height())
      std::abort();
  }
  Clipboard()->Clear();
  qvWm::Driver().SetClipboard({});
  return 0;
}
