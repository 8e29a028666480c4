/*
 * Hands a table's names and strings to a product one by one; a zero count adds nothing.
 */
#include "ui/foundation/zqResStringTable.h"

#include "ui/foundation/zqCore.h"

namespace zqResStringTable {

void AddResourceStrings(TzqProductResourceStrings* AProduct, const TzqResourceStringEntry* AStrings, Integer ACount) {
  for (Integer i = 0; i < ACount; ++i) AProduct->Add(AStrings[i].Name, AStrings[i].ResString);
}

}  // namespace zqResStringTable
