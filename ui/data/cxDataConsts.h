#pragma once
// Messages of the data units. They go through the resource-string
// repository so that they can be translated.

#include "core/Types.h"

extern const char16_t* const cxSDataReadError;
extern const char16_t* const cxSDataWriteError;
extern const char16_t* const cxSDataItemExistError;
extern const char16_t* const cxSDataRecordIndexError;
extern const char16_t* const cxSDataItemIndexError;
extern const char16_t* const cxSDataProviderModeError;
extern const char16_t* const cxSDataInvalidStreamFormat;
extern const char16_t* const cxSDataRowIndexError;
extern const char16_t* const cxSDataCustomDataSourceInvalidCompare;
extern const char16_t* const cxSDBDetailFilterControllerNotFound;
extern const char16_t* const cxSDBNotInGridMode;
extern const char16_t* const cxSDBKeyFieldNotFound;

namespace cxDataConsts {
// The text of a message in the current translation.
String LoadDataString(const char16_t* AResString);
}  // namespace cxDataConsts
