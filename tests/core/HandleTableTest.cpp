/*
 * Checks that a handle stops working once its object is removed, even after the slot is taken
 * again by a new object.
 */
#include <gtest/gtest.h>

#include "core/HandleTable.h"

namespace {

TEST(HandleTable, AFreedHandleNeverFindsItsSlotsNextObject) {
  THandleTable<int> table;
  const uintptr_t a = table.Add(std::make_unique<int>(1));
  EXPECT_GE(a, 0x10000u);
  EXPECT_EQ(*table.Find(a), 1);
  EXPECT_TRUE(table.Remove(a));
  EXPECT_FALSE(table.Remove(a));
  const uintptr_t b = table.Add(std::make_unique<int>(2));  // takes the same slot
  EXPECT_NE(a, b);
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_EQ(*table.Find(b), 2);
  // Values below 0x10000 find nothing, in line with the lower bound checked for the first handle.
  for (uintptr_t predefined : {uintptr_t(0), uintptr_t(1), uintptr_t(32512), uintptr_t(0xFFFF)})
    EXPECT_EQ(table.Find(predefined), nullptr);
  EXPECT_EQ(table.Find(b + (uintptr_t(5) << 16)), nullptr);  // a slot that does not exist
}

}  // namespace
