#include "media/FFBaseComponent.h"

#include "core/TypInfo.h"
#include "media/FFLoad.h"

namespace {
const TPropInfo BaseProps[] = {
    QV_PROP_STR(TFFBaseComponent, About),
    QV_PROP_STR(TFFBaseComponent, Version),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TFFBaseComponent, TComponent, BaseProps)

const char16_t* const FFBaseComponent::ComponentVersion = u"1.0";

TFFBaseComponent::TFFBaseComponent(TComponent* AOwner)
    : TComponent(AOwner), FVersion(FFBaseComponent::ComponentVersion) {}

// Freeing a component never unloaded the libraries; it only stops holding
// them, so that a later unload by another component may unbind them.
TFFBaseComponent::~TFFBaseComponent() { FFLoad::ReleaseHolds(this); }

Integer FFBaseComponent::SeekFlagsToInt(const TSeekFlags& AFlags) {
  Integer result = 0;
  if (AFlags.Contains(sfBackward)) result |= 1;
  if (AFlags.Contains(sfByte)) result |= 2;
  if (AFlags.Contains(sfAny)) result |= 4;
  if (AFlags.Contains(sfFrame)) result |= 8;
  return result;
}
