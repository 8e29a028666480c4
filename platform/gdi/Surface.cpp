/*
 * Allocates or wraps the pixel rows that drawing writes, and asks the system for large pages
 * behind big buffers. An owned surface gets its memory in Resize, while a view takes the caller's
 * pointer and stride and ignores Resize. Writable rows widen one range of written rows, which
 * TakeWrittenRows hands over and empties. The buffer helpers allocate first, advise next and write
 * last, since the advice has to reach pages before they are touched.
 */
#include "platform/gdi/Surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/gdi/PixelMemory.h"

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
  // The extra element keeps the request above zero bytes for an empty surface, so a null result
  // can be treated as lack of memory.
  const size_t count = size_t(FWidth) * size_t(FHeight) + 1;
  FOwned.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
  if (!FOwned) throw std::bad_alloc();
  qvGdi::AdviseLargePages(FOwned.get(), count * sizeof(uint32_t));
  FFirst = reinterpret_cast<unsigned char*>(FOwned.get());
  FStride = Int64(FWidth) * 4;
}

void TGdiSurface::TFree::operator()(uint32_t* p) const { std::free(p); }

void TGdiSurface::TakeWrittenRows(Integer& first, Integer& end) {
  first = std::max<Integer>(FWrittenFirst, 0);
  end = std::min(FWrittenEnd, FHeight);
  // An empty range is first at the maximum and end at 0, so the next min and max take over the
  // first row marked.
  FWrittenFirst = 0x7FFFFFFF;
  FWrittenEnd = 0;
}

void TGdiSurface::MarkWrittenRows(Integer first, Integer end) {
  // An empty range must not be joined: [5, 5) added to [8, 9) would widen it to [5, 9).
  if (first >= end) return;
  FWrittenFirst = std::min(FWrittenFirst, first);
  FWrittenEnd = std::max(FWrittenEnd, end);
}

void TGdiSurface::Fill(uint32_t v) {
  for (Integer y = 0; y < FHeight; ++y) std::fill(Row(y), Row(y) + FWidth, v);
}

namespace qvGdi {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

template <class T>
void Fill(std::vector<T>& v, size_t n, T fill, size_t spare) {
  // A buffer of its own, not the one v had: the advice must come before any
  // page of it is written.
  std::vector<T>().swap(v);
  v.reserve(n + spare);
  AdviseLargePages(v.data(), (n + spare) * sizeof(T));
  v.assign(n, fill);
}

}  // namespace

void AdviseLargePages(void* data, size_t bytes) {
  // Only whole large pages inside the buffer: the memory around it may be
  // another block's.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  // The start rounds up and the end down: 6 MiB at address 3 MiB gives 4 MiB to 8 MiB.
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  if (!data || end <= begin) return;
  // Only advice: where the system has no large pages the buffer works as it is.
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void FreshFill(std::vector<unsigned char>& v, size_t n, unsigned char fill, size_t spare) { Fill(v, n, fill, spare); }

void FreshFill(std::vector<uint32_t>& v, size_t n, uint32_t fill, size_t spare) { Fill(v, n, fill, spare); }

void FreshCopy(std::vector<unsigned char>& v, const unsigned char* from, size_t n, size_t spare) {
  // This frees v's old buffer, so from must not point into v.
  std::vector<unsigned char>().swap(v);
  v.reserve(n + spare);
  AdviseLargePages(v.data(), n + spare);
  v.assign(from, from + n);
}

}  // namespace qvGdi
