#pragma once
// "nativehue": hue and saturation of the chroma planes, as a native stage.

#include <cstdint>

#include "core/Types.h"

class TNativeVideoStage;

namespace vf_hue {
TNativeVideoStage* CreateStage(const String& AArgs, String& AError);
// A setting's rotation and scale of the chroma plane, in 16.16 fixed point.
struct THueFactors {
  int64_t Sin = 0, Cos = 0;
};
// Worked out once per setting: the sine and cosine would cost more than the
// whole rest of a pixel's work.
THueFactors Factors(Integer AHue, Integer ASaturation);
// A setting's factors applied to one chroma pair.
void AdjustChroma(Byte& AU, Byte& AV, const THueFactors& AFactors);
}  // namespace vf_hue
