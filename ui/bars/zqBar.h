#pragma once
// The bar unit: the manager, its components, the item base and the button
// items, item links, item controls, toolbars, dock controls, the painters
// and the unit's registries and services.

#include "ui/bars/zqBarAccessibility.h"
#include "ui/bars/zqBarActivation.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarHints.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarShadow.h"
#include "ui/bars/zqBarStandardPainter.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarXPPainter.h"
