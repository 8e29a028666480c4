#pragma once
// The parts of a surface that changed since the display last showed them,
// merged so that a few image transfers cover them without sending much that
// did not change.

#include <vector>

#include "core/Types.h"

class TDamage {
 public:
  explicit TDamage(size_t maxRects = 8) : FMax(maxRects ? maxRects : 1) {}
  // Adds a changed rectangle; empty ones are ignored.
  void Add(const TRect& r);
  const std::vector<TRect>& Rects() const { return FRects; }
  bool Empty() const { return FRects.empty(); }
  void Clear() { FRects.clear(); }
  // Keeps only what lies inside 0,0 - width,height.
  void ClipTo(Integer width, Integer height);

 private:
  size_t FMax;
  std::vector<TRect> FRects;
};
