#pragma once
// What the image list and the GDI copy need of icons and cursors.

#include <vector>

#include "platform/ImageFiles.h"  // the icon pixels and .ico files
#include "platform/WinImage.h"

namespace qvImage {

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
