#pragma once
// The units of the UI library that the converter's windows are built of.

namespace AppUnits {
// Registers them in their order, for InitializeUnits to start them.
void RegisterUnits();
}  // namespace AppUnits
