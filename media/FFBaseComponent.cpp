#include "media/FFBaseComponent.h"

QV_CLASS_IMPL(TFFBaseComponent, TComponent)

const char16_t* const FFBaseComponent::ComponentVersion = u"1.0";

TFFBaseComponent::TFFBaseComponent(TComponent* AOwner)
    : TComponent(AOwner), FVersion(FFBaseComponent::ComponentVersion) {}

Integer FFBaseComponent::SeekFlagsToInt(const TSeekFlags& AFlags) {
  Integer result = 0;
  if (AFlags.Contains(sfBackward)) result |= 1;
  if (AFlags.Contains(sfByte)) result |= 2;
  if (AFlags.Contains(sfAny)) result |= 4;
  if (AFlags.Contains(sfFrame)) result |= 8;
  return result;
}
