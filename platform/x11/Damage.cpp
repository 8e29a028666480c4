#include "platform/x11/Damage.h"

#include <algorithm>

namespace {
int64_t Area(const TRect& r) { return int64_t(r.Width()) * int64_t(r.Height()); }

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

bool IsEmptyRect(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Two rectangles become one when the box around them adds little that
// changed in neither: touching or overlapping ones, or ones whose box is at
// most a quarter larger than the two together.
bool WorthMerging(const TRect& a, const TRect& b) {
  const int64_t box = Area(Union(a, b));
  return box * 4 <= (Area(a) + Area(b)) * 5 ||
         (a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom && box <= Area(a) + Area(b));
}
}  // namespace

void TDamage::Add(const TRect& added) {
  if (IsEmptyRect(added)) return;
  TRect r = added;
  // a merge can make the result worth merging with one looked at before
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < FRects.size(); ++i) {
      if (!WorthMerging(FRects[i], r)) continue;
      r = Union(FRects[i], r);
      FRects.erase(FRects.begin() + long(i));
      merged = true;
      break;
    }
  }
  FRects.push_back(r);
  if (FRects.size() > FMax) {
    TRect box = FRects.front();
    for (const TRect& e : FRects) box = Union(box, e);
    FRects.assign(1, box);
  }
}

void TDamage::ClipTo(Integer width, Integer height) {
  std::vector<TRect> kept;
  for (TRect r : FRects) {
    r = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height)};
    if (!IsEmptyRect(r)) kept.push_back(r);
  }
  FRects = std::move(kept);
}
