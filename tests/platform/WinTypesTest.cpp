/*
 * Checks that points pack into a message parameter as signed 16-bit halves (70000 returns as 4464)
 * and that drawing handles convert both ways.
 */
#include <gtest/gtest.h>

#include "platform/WinTypes.h"

namespace {

TEST(WinTypes, PointsInParametersAreSigned16Bit) {
  const LPARAM lp = PointToLParam({-5, 70000});
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), int16_t(70000 & 0xFFFF));
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}

TEST(WinTypes, DrawingHandlesConvertToTheObjectHandle) {
  HPEN pen = nullptr;
  HGDIOBJ obj = pen;
  EXPECT_EQ(static_cast<HPEN>(obj), pen);
}

}  // namespace
