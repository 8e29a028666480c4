#pragma once
// The bar unit's start-up, apart from the registries it fills
// (zqBarServices.h), which every bar file reaches.

namespace zqBar {
// Enters the unit, after the units it needs, in the runtime's unit order.
void RegisterUnit();
}  // namespace zqBar
