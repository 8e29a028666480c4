#pragma once
// "rotate": rotation by whole degrees onto a larger black canvas, as a
// native stage. The library's own "rotate" takes radians and keeps the
// size, so a chain's "rotate" always means this one.

#include "core/Types.h"

class TNativeVideoStage;

namespace vf_rotate {
TNativeVideoStage* CreateStage(const String& AArgs, String& AError);
// The canvas of an AWidth × AHeight picture turned by ADegrees.
void OutputSize(Integer AWidth, Integer AHeight, Integer ADegrees, Integer& AOutWidth, Integer& AOutHeight);
}  // namespace vf_rotate
