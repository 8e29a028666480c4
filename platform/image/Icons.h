#pragma once
// What the image list and the GDI copy need of icons and cursors.

#include <vector>

#include "platform/WinImage.h"

namespace qvImage {

// An icon's pictures: straight ARGB colour pixels (black and white ones for
// a monochrome icon), and the AND mask, 1 = transparent, row by row.
struct TIconPixels {
  int Width = 0, Height = 0;
  bool Alpha = false;  // the colour's alpha decides, not the mask
  std::vector<uint32_t> Color;
  std::vector<uint8_t> Mask;
};

bool GetIconPixels(HICON icon, TIconPixels& out);
// An icon or cursor from the bytes of a whole .ico or .cur file: the image
// nearest in size to cx x cy (0: any). Null on bad data.
HICON IconFromFileBytes(const BYTE* data, size_t size, bool cursor, int cx, int cy);
// CopyImage for IMAGE_ICON and IMAGE_CURSOR.
void* CopyIconImage(void* image, UINT type, int cx, int cy, UINT flags);

// Reads any bitmap as 32-bit pixels, top row first; false for a bad handle.
bool ReadBitmapPixels(HBITMAP bitmap, int& width, int& height, std::vector<uint32_t>& pixels);
// Reads dest's pixels under the rectangle (or fills them with background),
// lets change alter them, and writes them back through the DC, so that its
// clip and origins apply.
void ComposeOnDCImpl(HDC dc, int x, int y, int w, int h, void (*change)(std::vector<uint32_t>&, void*), void* arg,
                     HBRUSH background);

}  // namespace qvImage
