// The ribbon's key tips: which objects get which tips at each level, where
// their windows stand, and what typing them does.

#include <gtest/gtest.h>

#include "RibbonKeyTipsTestUtil.h"

namespace {

class RibbonKeyTips : public TRibbonKeyboardTest {};

TEST_F(RibbonKeyTips, AltShowsTheTabsTheApplicationButtonAndTheToolbarsNumbers) {
  AddGroup(Home, u"Clipboard", {u"Paste", u"Cut"});
  TzqRibbonTab* insert = Tab(u"Insert");
  AddGroup(insert, u"Tables", {u"Table"});
  AddQuickAccessItems({u"Save", u"Undo", u"Redo"});
  ShowForm();
  Alt();
  EXPECT_EQ((std::vector<std::string>{"Y1", "Y2", "F", "1", "2", "3"}), Tips());
  EXPECT_EQ(Tips(), Windows());
  EXPECT_TRUE(SaveWithKeyTips("ribbon-keytips-top.png"));
}

}  // namespace
