#pragma once
// The ribbon status bar unit's start-up, apart from its classes' header.

namespace zqRibbonStatusBar {
// Registers the ribbon status bar for streaming.
void RegisterUnit();
void UnregisterUnit();
}  // namespace zqRibbonStatusBar
