#include "ui/data/cxDataConsts.h"

const char16_t* const cxSDataReadError = u"Stream read error";
const char16_t* const cxSDataWriteError = u"Stream write error";
const char16_t* const cxSDataItemExistError = u"Item already exists";
const char16_t* const cxSDataRecordIndexError = u"RecordIndex out of range";
const char16_t* const cxSDataItemIndexError = u"ItemIndex out of range";
const char16_t* const cxSDataProviderModeError = u"This operation is not supported in provider mode";
const char16_t* const cxSDataInvalidStreamFormat = u"Invalid stream format";
const char16_t* const cxSDataRowIndexError = u"RowIndex out of range";
const char16_t* const cxSDataCustomDataSourceInvalidCompare = u"GetInfoForCompare not implemented";
const char16_t* const cxSDBDetailFilterControllerNotFound = u"DetailFilterController not found";
const char16_t* const cxSDBNotInGridMode = u"DataController not in GridMode";
const char16_t* const cxSDBKeyFieldNotFound = u"Key Field not found";

namespace cxDataConsts {

String LoadDataString(const char16_t* AResString) { return String(AResString); }

}  // namespace cxDataConsts
