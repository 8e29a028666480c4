/*
 * Follows the editors' string table through the life of its unit: registered, started, looked up
 * by name in the shared repository, and finalized. The order matters, since the names exist only
 * between InitializeUnits and FinalizeUnits.
 */
#include <gtest/gtest.h>

#include "core/Units.h"
#include "ui/editors/cxEditConsts.h"

namespace {

TEST(EditConsts, StringsAreRegisteredFromUnitStartToUnitEnd) {
  // Drops units left registered by other tests, so that only the one under test starts.
  qvUnits::Clear();
  cxEditConsts::RegisterUnit();
  InitializeUnits();
  TzqResourceStringsRepository* repo = zqCore::GetResourceStringsRepository();
  const Integer index = repo->GetProductIndexByName(cxEditConsts::ProductName);
  ASSERT_GE(index, 0);
  // The exact size of the table; adding or removing a string means changing this number too.
  EXPECT_EQ(103, repo->Products(index)->ResStringsCount());
  struct Case {
    const char16_t* Name;
    const char16_t* Text;
  } cases[] = {
      {u"cxSEditButtonCancel", u"Cancel"},
      {u"cxSEditCheckBoxGrayed", u""},
      {u"cxSRadioGroupDefaultCaption", u""},
      {u"cxSEditPostError", u"An error occured during posting edit value"},
      {u"cxSMenuItemCaptionSave", u"Save &As..."},
      {u"cxNavigator_DeleteRecordQuestion", u"Delete record?"},
      {u"scxSEditRepositoryMaskItem", u"MaskEdit|Represents a generic masked edit control."},
      {u"scxRegExprLine", u"Line"},
      {u"scxRegExprIncorrectSpace", u"The space character is not allowed after '\\'"},
      {u"scxRegExprMissing", u"Missing '%s'"},
      {u"cxSSpinEditInvalidNumericValue", u"Invalid numeric value"},
  };
  for (const Case& c : cases) {
    const Integer i = repo->Products(index)->GetIndexByName(c.Name);
    // Stops here on an unknown name, because the negative index would go into GetValues next.
    ASSERT_GE(i, 0) << ::testing::PrintToString(String(c.Name));
    EXPECT_EQ(c.Text, repo->Products(index)->GetValues(i));
  }
  EXPECT_EQ(u"Invalid Date", repo->GetOriginalValue(u"cxSDateError"));
  FinalizeUnits();
  // The names are gone with the product; the strings keep their texts.
  EXPECT_EQ(u"", zqCore::GetResourceStringsRepository()->GetOriginalValue(u"cxSDateError"));
  EXPECT_EQ(u"Invalid Date", cxEditConsts::ResolveString(cxSDateError));
  qvUnits::Clear();
}

}  // namespace
