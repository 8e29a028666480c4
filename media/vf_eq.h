#pragma once
// "nativeeq": brightness and contrast of the luma plane, as a native stage.

#include "core/Types.h"

class TNativeVideoStage;

namespace vf_eq {
// The stage for the filter's argument text ("brightness:contrast[:live
// brightness:live contrast]", live values named by their handle numbers);
// nullptr with the reason in AError when the text cannot be parsed.
TNativeVideoStage* CreateStage(const String& AArgs, String& AError);
// Brightness and contrast applied to one luma byte.
Byte EqualizeLuma(Byte AValue, Integer ABrightness, Integer AContrast);
}  // namespace vf_eq
