#pragma once
// A unit of translatable texts lists each text once, as S(Name, Text), in a
// list macro of its own; the two macros below expand that list into the
// strings and into the table of their names, which AddResourceStrings hands
// to the unit's product. A name spelt twice could drift; a name spelt once
// cannot.

#include "core/Types.h"

struct TResStringRec;
class TzqProductResourceStrings;

// A resource string with the name a translation replaces it by.
struct TzqResourceStringEntry {
  const char16_t* Name;
  const TResStringRec* ResString;
};

#define QV_DEFINE_RESOURCE_STRING(Name, Text) const TResStringRec Name = {Text};
#define QV_RESOURCE_STRING_ENTRY(Name, Text) {u"" #Name, &Name},

namespace zqResStringTable {

// Adds the table's strings to the product in table order.
void AddResourceStrings(TzqProductResourceStrings* AProduct, const TzqResourceStringEntry* AStrings, Integer ACount);

}  // namespace zqResStringTable
