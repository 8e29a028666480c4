/*
 * Registers, initializes and finalizes two string units, checking that both products sit in the
 * shared resource string repository while the units run and that the data product is gone
 * afterwards.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxFilterConsts.h"

TEST(DataStrings, MessagesAndCaptionsAreRegisteredWhileTheUnitsRun) {
  qvUnits::Clear();
  cxDataConsts::RegisterUnit();
  cxFilterConsts::RegisterUnit();
  InitializeUnits();
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  Integer data = repo->GetProductIndexByName(cxDataConsts::ProductName);
  Integer filter = repo->GetProductIndexByName(cxFilterConsts::ProductName);
  ASSERT_GE(data, 0);
  ASSERT_GE(filter, 0);
  EXPECT_NE(data, filter);
  EXPECT_EQ(repo->Products(data)->ResStringsCount(), 12);
  EXPECT_EQ(repo->Products(filter)->ResStringsCount(), 50);
  EXPECT_EQ(repo->GetOriginalValue(u"cxSDataReadError"), u"Stream read error");
  EXPECT_EQ(repo->GetOriginalValue(u"cxSFilterOperatorDoesNotContain"), u"does not contain");
  EXPECT_EQ(repo->GetOriginalValue(u"cxSFilterBoxCustomCaption"), u"(Custom...)");
  FinalizeUnits();
  // The repository is asked for again instead of reusing `repo` from before the shutdown; -1 means
  // the name is unknown.
  EXPECT_EQ(zqCore::GetResourceStringsRepository()->GetProductIndexByName(cxDataConsts::ProductName), -1);
  qvUnits::Clear();
}
