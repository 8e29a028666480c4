#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <new>

TGdiSurface::TGdiSurface(Integer width, Integer height) { Resize(width, height); }

TGdiSurface::TGdiSurface(Integer width, Integer height, void* firstRow, Integer strideBytes, std::shared_ptr<void> keep)
    : FWidth(std::max(width, 0)),
      FHeight(std::max(height, 0)),
      FFirst(static_cast<unsigned char*>(firstRow)),
      FStride(strideBytes),
      FView(true),
      FKeep(std::move(keep)) {}

void TGdiSurface::Resize(Integer width, Integer height) {
  if (FView) return;
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  FOwned.reset();
  FOwned.reset(static_cast<uint32_t*>(std::calloc(size_t(FWidth) * size_t(FHeight) + 1, sizeof(uint32_t))));
  if (!FOwned) throw std::bad_alloc();
  FFirst = reinterpret_cast<unsigned char*>(FOwned.get());
  FStride = Int64(FWidth) * 4;
}

void TGdiSurface::TFree::operator()(uint32_t* p) const { std::free(p); }

void TGdiSurface::TakeWrittenRows(Integer& first, Integer& end) {
  first = std::max<Integer>(FWrittenFirst, 0);
  end = std::min(FWrittenEnd, FHeight);
  FWrittenFirst = 0x7FFFFFFF;
  FWrittenEnd = 0;
}

void TGdiSurface::MarkWrittenRows(Integer first, Integer end) {
  if (first >= end) return;
  FWrittenFirst = std::min(FWrittenFirst, first);
  FWrittenEnd = std::max(FWrittenEnd, end);
}

void TGdiSurface::Fill(uint32_t v) {
  for (Integer y = 0; y < FHeight; ++y) std::fill(Row(y), Row(y) + FWidth, v);
}
