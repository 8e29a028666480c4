/*
 * Starts the unit through the unit registry, looks up a sample of its captions by name in the
 * shared string repository, then shuts the unit down and checks that the product is gone while a
 * string still resolves directly. RegisterUnit has to come before InitializeUnits, and the
 * captions are read before FinalizeUnits removes them.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "ui/editors/cxFilterControlStrs.h"

namespace {

TEST(FilterControlStrs, CaptionsAreRegisteredFromUnitStartToUnitEnd) {
  qvUnits::Clear();
  cxFilterControlStrs::RegisterUnit();
  InitializeUnits();
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer index = repo->GetProductIndexByName(cxFilterControlStrs::ProductName);
  ASSERT_GE(index, 0);
  // The total is pinned besides the sample below, so a caption added or dropped unnoticed fails
  // here.
  EXPECT_EQ(35, repo->Products(index)->ResStringsCount());
  struct Case {
    const char16_t* Name;
    const char16_t* Text;
  } cases[] = {
      {u"cxSFilterBoolOperatorNotOr", u"NOT OR"},
      {u"cxSFilterAddCondition", u"Add &Condition"},
      {u"cxSFilterRootGroupCaption", u"<root>"},
      {u"cxSFilterErrorBuilding", u"Can't build filter from source"},
      {u"cxSFilterDialogRows", u"Show rows where:"},
      {u"cxSFilterControlDialogActionSaveCaption", u"&Save As..."},
      {u"cxSFilterControlDialogFileExt", u"flt"},
      {u"cxSFilterControlDialogActionSaveHint", u"Save As|Saves the active filter with a new name"},
      {u"cxSFilterControlDialogActionOpenHint", u"Open|Opens an existing filter"},
      {u"cxSFilterControlDialogFileFilter", u"Filters (*.flt)|*.flt"},
  };
  for (const Case& c : cases) {
    const Integer i = repo->Products(index)->GetIndexByName(c.Name);
    ASSERT_GE(i, 0) << ::testing::PrintToString(String(c.Name));
    EXPECT_EQ(c.Text, repo->Products(index)->GetValues(i));
  }
  FinalizeUnits();
  // A negative index is the lookup's answer for a product it doesn't hold.
  EXPECT_LT(zqCore::GetResourceStringsRepository()->GetProductIndexByName(cxFilterControlStrs::ProductName), 0);
  EXPECT_EQ(u"Custom Filter", cxFilterControlStrs::ResolveString(cxSFilterDialogCaption));
  qvUnits::Clear();
}

}  // namespace
