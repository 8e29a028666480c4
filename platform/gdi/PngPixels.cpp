// PNG files of plain pixel rows, for the layers above that have no surfaces.

#include <cstring>

#include "platform/ImageFiles.h"
#include "platform/gdi/Surface.h"

namespace qvGdi {

bool DecodePngPixels(const unsigned char* data, size_t size, Integer& width, Integer& height,
                     std::vector<uint32_t>& pixels) {
  const std::unique_ptr<TGdiSurface> surface = DecodePngToSurface(data, size);
  if (!surface) return false;
  width = surface->Width();
  height = surface->Height();
  pixels.resize(size_t(width) * size_t(height));
  for (Integer y = 0; y < height; ++y)
    std::memcpy(pixels.data() + size_t(y) * size_t(width), surface->Row(y), size_t(width) * 4);
  return true;
}

bool EncodePngPixels(Integer width, Integer height, const uint32_t* pixels, std::vector<unsigned char>& out,
                     bool withAlpha) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  // a view over the caller's rows: encoding only reads them
  const TGdiSurface view(width, height, const_cast<uint32_t*>(pixels), width * 4);
  return EncodeSurfaceToPng(view, out, withAlpha);
}

}  // namespace qvGdi
