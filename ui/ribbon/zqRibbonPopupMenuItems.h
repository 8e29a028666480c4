#pragma once
// The entries of the ribbon's context menu, apart from the ribbon's own
// header, for the bar windows that show the menu.

#include "core/Sets.h"

enum TzqRibbonPopupMenuItem { rpmiItems, rpmiMoreCommands, rpmiQATPosition, rpmiQATAddRemoveItem, rpmiMinimizeRibbon };
using TzqRibbonPopupMenuItems = TSet<TzqRibbonPopupMenuItem>;
