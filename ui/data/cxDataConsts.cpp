/*
 * Defines the data units' messages and hands them to the resource-string repository. One macro
 * list is expanded twice, into the string constants and into the table, so the two cannot drift
 * apart. Start-up registers a callback under ProductName, and that callback adds the table to the
 * product.
 */
#include "ui/data/cxDataConsts.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"

// Each text once, under the name a translation replaces it by.
#define CX_DATA_CONSTS_STRINGS(S)                                                  \
  S(cxSDataReadError, u"Stream read error")                                        \
  S(cxSDataWriteError, u"Stream write error")                                      \
  S(cxSDataItemExistError, u"Item already exists")                                 \
  S(cxSDataRecordIndexError, u"RecordIndex out of range")                          \
  S(cxSDataItemIndexError, u"ItemIndex out of range")                              \
  S(cxSDataProviderModeError, u"This operation is not supported in provider mode") \
  S(cxSDataInvalidStreamFormat, u"Invalid stream format")                          \
  S(cxSDataRowIndexError, u"RowIndex out of range")                                \
  S(cxSDataCustomDataSourceInvalidCompare, u"GetInfoForCompare not implemented")   \
  S(cxSDBDetailFilterControllerNotFound, u"DetailFilterController not found")      \
  S(cxSDBNotInGridMode, u"DataController not in GridMode")                         \
  S(cxSDBKeyFieldNotFound, u"Key Field not found")

// Expanded outside the namespace, to match the global extern declarations in the header. A new
// message needs a line in the list and a declaration there.
CX_DATA_CONSTS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxDataConsts {

const TzqResourceStringEntry UnitStrings[] = {CX_DATA_CONSTS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

// Registration and unregistration both use this name as the key.
const char16_t* const ProductName = u"Data controller";

String LoadDataString(const TResStringRec* AResString) { return ResolveResourceString(AResString); }

namespace {
void AddDataStrings(TzqProductResourceStrings* AProduct) {
  // The count comes from the array itself, so it follows the list when messages are added.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddDataStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

// zqCore is registered first because start-up and shut-down both use its repository.
void RegisterUnit() {
  zqCore::RegisterUnit();
  ::RegisterUnit(u"cxDataConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxDataConsts
