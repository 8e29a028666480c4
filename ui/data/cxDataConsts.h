#pragma once
// Messages of the data units. They go through the resource-string
// repository so that they can be translated.

#include "ui/foundation/zqCore.h"

extern const TResStringRec cxSDataReadError;
extern const TResStringRec cxSDataWriteError;
extern const TResStringRec cxSDataItemExistError;
extern const TResStringRec cxSDataRecordIndexError;
extern const TResStringRec cxSDataItemIndexError;
extern const TResStringRec cxSDataProviderModeError;
extern const TResStringRec cxSDataInvalidStreamFormat;
extern const TResStringRec cxSDataRowIndexError;
extern const TResStringRec cxSDataCustomDataSourceInvalidCompare;
extern const TResStringRec cxSDBDetailFilterControllerNotFound;
extern const TResStringRec cxSDBNotInGridMode;
extern const TResStringRec cxSDBKeyFieldNotFound;

namespace cxDataConsts {
// The product under which the messages are registered.
extern const char16_t* const ProductName;
// The text of a message in the current translation.
String LoadDataString(const TResStringRec* AResString);
// Enters the unit (after zqCore) in the runtime's unit order: its start-up
// registers the messages, its shut-down unregisters them.
void RegisterUnit();
}  // namespace cxDataConsts
