#pragma once
// Track bars count in 32-bit positions, durations in 64-bit microseconds: a
// long file's range is its duration divided by a scale, and every conversion
// between positions and microseconds goes through that scale.
#include "core/Types.h"

class TTrackBarScale {
 public:
  // The scale stays 1 while the duration fits 32 bits, so that shorter files
  // count their track bars in microseconds.
  void SetDuration(Int64 AMicroseconds);
  Int64 Duration() const { return FDuration; }
  Int64 Scale() const { return FScale; }
  // The track bar's maximum.
  Integer Range() const;
  // A time, limited to the file, as a position.
  Integer PositionOf(Int64 AMicroseconds) const;
  Int64 MicrosecondsOf(Integer APosition) const;

 private:
  Int64 FDuration = 0;
  Int64 FScale = 1;
};
