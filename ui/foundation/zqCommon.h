#pragma once
// Small routines the drop-downs of the toolbars and of the editor controls
// share: the height of a drop-down's grip panel and where its size grip goes.

#include "core/Types.h"
#include "ui/foundation/zqCore.h"

namespace zqCommon {

// The height of a drop-down's bottom panel that holds the size grip.
Integer GetDropDownGripPanelHeight();
// The corner for a popup's size grip, away from its owner.
TzqCorner GetSizeGripCorner(const TRect& AOwnerRect, const TRect& APopupRect);
// The sizing hit-test code of a corner (HTTOPLEFT .. HTBOTTOMRIGHT).
Integer CornerToHitTest(TzqCorner ACorner);

}  // namespace zqCommon
