#pragma once
// The stable sort of the data controller: a bottom-up merge sort whose every
// index is bounded by the count, so that a comparison that contradicts itself
// (a handler, NaN) only yields some order, never a read outside the list.
// The comparison is a template argument: no call through a closure per step.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Types.h"

namespace cxSort {

// Runs this long are sorted by insertion before the merges start.
constexpr Integer kInsertionRun = 16;

template <class T, class Less>
void StableSort(T* AList, Integer ACount, Less ALess) {
  if (!AList || ACount < 2) return;
  for (Integer lo = 0; lo < ACount; lo += kInsertionRun) {
    Integer hi = lo + kInsertionRun < ACount ? lo + kInsertionRun : ACount;
    for (Integer i = lo + 1; i < hi; ++i) {
      if (!ALess(AList[i], AList[i - 1])) continue;
      T v = std::move(AList[i]);
      Integer j = i;
      do {
        AList[j] = std::move(AList[j - 1]);
        --j;
      } while (j > lo && ALess(v, AList[j - 1]));
      AList[j] = std::move(v);
    }
  }
  if (ACount <= kInsertionRun) return;
  std::vector<T> buffer(static_cast<size_t>(ACount));
  T* from = AList;
  T* to = buffer.data();
  for (Integer width = kInsertionRun; width < ACount; width *= 2) {
    for (Integer lo = 0; lo < ACount; lo += 2 * width) {
      Integer mid = lo + width < ACount ? lo + width : ACount;
      Integer hi = lo + 2 * width < ACount ? lo + 2 * width : ACount;
      Integer i = lo, j = mid, k = lo;
      // Two runs already in order are copied without comparing each entry.
      if (mid < hi && ALess(from[mid], from[mid - 1])) {
        while (i < mid && j < hi) to[k++] = ALess(from[j], from[i]) ? from[j++] : from[i++];
      }
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from != AList)
    for (Integer i = 0; i < ACount; ++i) AList[i] = std::move(from[i]);
}

}  // namespace cxSort
