// Feeds arbitrary bytes to the image-list stream reader and draws what it
// accepts.
// fuzz-links: platform

#include <cstddef>
#include <cstdint>

#include "core/Streams.h"
#include "platform/WinImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytesStream stream(data, Int64(size));
  TStreamAdapter adapter(&stream);
  HIMAGELIST list = ImageList_Read(&adapter);
  if (list) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    for (int i = 0; i < ImageList_GetImageCount(list) && i < 4; ++i) ImageList_Draw(list, i, dc, 0, 0, ILD_NORMAL);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ImageList_Destroy(list);
  }
  return 0;
}
