#pragma once
// The ribbon unit's start-up, apart from the ribbon's own header.

namespace zqRibbon {
// The unit's start-up registers the tab class for streaming; its end
// unregisters it.
void RegisterUnit();
}  // namespace zqRibbon
