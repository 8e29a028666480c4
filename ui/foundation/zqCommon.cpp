/*
 * Works out a drop-down's grip panel height, the popup corner that takes the size grip, and the
 * hit-test code for that corner.
 */
#include "ui/foundation/zqCommon.h"

#include "platform/WinUser.h"

namespace zqCommon {

Integer GetDropDownGripPanelHeight() {
  const Integer size = GetSystemMetrics(SM_CYSIZE);
  const Integer scroll = GetSystemMetrics(SM_CYHSCROLL);
  // Same as max(size, scroll + 2) + 1: metrics 22 and 17 give 23, 18 and 17 give 20.
  return scroll + 2 < size ? size + 1 : scroll + 3;
}

TzqCorner GetSizeGripCorner(const TRect& AOwnerRect, const TRect& APopupRect) {
  const bool bottom = AOwnerRect.Bottom < APopupRect.Bottom;
  const bool right = AOwnerRect.Left < APopupRect.Right;
  if (bottom) return right ? coBottomRight : coBottomLeft;
  return right ? coTopRight : coTopLeft;
}

Integer CornerToHitTest(TzqCorner ACorner) {
  switch (ACorner) {
    case coTopLeft: return HTTOPLEFT;
    case coTopRight: return HTTOPRIGHT;
    case coBottomLeft: return HTBOTTOMLEFT;
    default: return HTBOTTOMRIGHT;
  }
}

}  // namespace zqCommon
