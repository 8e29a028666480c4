#pragma once
// The ribbon skins unit's start-up, on its own: the skins' header declares
// names (the border icon states) that other units declare too.

namespace zqRibbonSkins {

// Creates the six built-in skins in the bar skin manager (halting with the
// imaging library's error box without it), and removes every ribbon skin.
void RegisterRibbonSkins();
void UnregisterRibbonSkins();
// The unit: its start-up hands both to the units loader, once.
void RegisterUnit();

}  // namespace zqRibbonSkins
