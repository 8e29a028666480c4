#pragma once
// The skin units with the built-in skins and their painters started, as the
// program starts them, for tests that draw through the skins' painters.

#include "SkinsTestUtil.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinsBuiltIn.h"

class TBuiltInSkinsTest : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqSkinsBuiltIn::RegisterUnits();
    InitializeUnits();
  }
};
