#pragma once
// The MDI child buttons of a main-menu toolbar: the bars place and press
// them, the ribbon skins draw them, so they live in a header of their own.
enum TzqBarMDIButton { mdibMinimize, mdibRestore, mdibClose };
