#pragma once
// The application menu unit's start-up, apart from its classes' header.

namespace zqBarApplicationMenu {
// Registers the button collections for streaming and the pane's and buttons' bar items.
void RegisterUnit();
void UnregisterUnit();
}  // namespace zqBarApplicationMenu
