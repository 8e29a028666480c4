// fuzz-links: platform
// The clipboard API decoding what it receives: bytes that another program
// offers (text, a PNG picture, a registered format) read back in every
// format that maps to them, and a DIB that this program hands over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Driver.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const UINT custom = RegisterClipboardFormat(u"Quenvar Jobs");
  const char* const mimes[] = {"text/plain;charset=utf-8", "text/plain", "image/png", "application/x-qv-Quenvar Jobs"};
  const std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 4) {
    // Handed over by this program: a DIB becomes the PNG that others read.
    if (!OpenClipboard(nullptr)) return 0;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void* p = GlobalLock(block)) {
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
  } else {
    qvWm::Driver().SetClipboard({TClipboardItem{mimes[data[0] & 3], bytes}});
  }
  if (!OpenClipboard(nullptr)) return 0;
  for (UINT format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, CF_BITMAP, CF_DIB, CF_DIBV5, custom}) {
    if (!IsClipboardFormatAvailable(format)) continue;
    void* got = GetClipboardData(format);
    if (!got) continue;
    if (format == CF_BITMAP) {
      BITMAP bm{};
      GetObject(static_cast<HBITMAP>(got), sizeof bm, &bm);
      continue;
    }
    const size_t n = GlobalSize(got);
    if (const auto* p = static_cast<const uint8_t*>(GlobalLock(got))) {
      volatile uint8_t sum = 0;
      for (size_t i = 0; i < n; ++i) sum = sum + p[i];
      GlobalUnlock(got);
    }
  }
  EmptyClipboard();
  CloseClipboard();
  qvWm::Driver().SetClipboard({});
  return 0;
}
