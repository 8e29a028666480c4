#pragma once
// "nativehue": hue and saturation of the chroma planes, as a native stage.

#include "core/Types.h"

class TNativeVideoStage;

namespace vf_hue {
TNativeVideoStage* CreateStage(const String& AArgs, String& AError);
// Hue and saturation applied to one chroma pair.
void AdjustChroma(Byte& AU, Byte& AV, Integer AHue, Integer ASaturation);
}  // namespace vf_hue
