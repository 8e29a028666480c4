#pragma once
// The largest picture that any image reader of the program accepts. Readers
// refuse a bigger one from its header, before anything is allocated for it,
// so that a file of a few bytes cannot make the program reserve gigabytes or
// spend minutes on its pixels.

#include <cstdint>

namespace qvImage {

constexpr int64_t MaxImageSide = 16384;
constexpr int64_t MaxImagePixels = int64_t(1) << 24;

inline bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide && width * height <= MaxImagePixels;
}

// What libpng may allocate for one chunk's data (text, profiles, unknown
// chunks): far more than any real picture carries in them.
constexpr uint32_t MaxPngChunkBytes = 8u << 20;
// How many ancillary chunks (text, sPLT, unknown) libpng keeps of one file.
constexpr uint32_t MaxPngCachedChunks = 1000;

}  // namespace qvImage
