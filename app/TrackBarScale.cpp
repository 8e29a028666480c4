/*
 * SetDuration picks one whole-number divisor, which the conversions then share.
 */
#include "app/TrackBarScale.h"

#include <limits>

namespace {
constexpr Int64 MaxRange = std::numeric_limits<Integer>::max();
}

void TTrackBarScale::SetDuration(Int64 AMicroseconds) {
  FDuration = AMicroseconds < 0 ? 0 : AMicroseconds;
  // Without the + 1, 3000000000 would keep scale 1 and overflow Range(); with it, scale 2 gives
  // 1500000000.
  FScale = FDuration <= MaxRange ? 1 : FDuration / MaxRange + 1;
}

Integer TTrackBarScale::Range() const { return static_cast<Integer>(FDuration / FScale); }

Integer TTrackBarScale::PositionOf(Int64 AMicroseconds) const {
  if (AMicroseconds <= 0) return 0;
  const Int64 position = AMicroseconds / FScale;
  return static_cast<Integer>(position > Range() ? Range() : position);
}

Int64 TTrackBarScale::MicrosecondsOf(Integer APosition) const {
  // Widened before multiplying, since the product can exceed 32 bits.
  return APosition <= 0 ? 0 : static_cast<Int64>(APosition) * FScale;
}
