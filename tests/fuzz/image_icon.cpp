// Feeds arbitrary bytes to the icon readers: as a whole .ico or .cur file and
// as one icon image; what they accept is drawn.
// fuzz-links: platform

#include <cstddef>
#include <cstdint>

#include "platform/WinImage.h"
#include "platform/image/Icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  for (HICON icon : {qvImage::IconFromFileBytes(data, size, size % 2 == 0, 0, 0),
                     CreateIconFromResourceEx(data, DWORD(size), size % 3 != 0, 0x30000, 0, 0, 0)}) {
    if (!icon) continue;
    DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return 0;
}
