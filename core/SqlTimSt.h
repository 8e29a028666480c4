#pragma once
// The SQL time stamp of database fields: 16 bytes, fields in this order.
// Fractions are milliseconds.

#include "core/Types.h"

class Variant;

struct TSQLTimeStamp {
  SmallInt Year = 0;
  Word Month = 0;
  Word Day = 0;
  Word Hour = 0;
  Word Minute = 0;
  Word Second = 0;
  LongWord Fractions = 0;
};
static_assert(sizeof(TSQLTimeStamp) == 16, "TSQLTimeStamp is a 16-byte record");

// An all-zero date part stands for no date (time of day only). Fields out of
// range raise EConvertError "Invalid argument to date encode" or "... time encode".
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& value);
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
// -1, 0 or 1 by the fields in order.
Integer SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b);

// The custom variant type that carries a TSQLTimeStamp.
Word VarSQLTimeStamp();
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value);
Variant VarSQLTimeStampCreate(TDateTime value);
bool VarIsSQLTimeStamp(const Variant& value);
// Converts a time stamp, date, number or date text; failures raise EVariantError.
TSQLTimeStamp VarToSQLTimeStamp(const Variant& value);
