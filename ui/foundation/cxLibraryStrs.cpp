/*
 * Holds the library's user-visible texts in one macro list and expands that list twice: into the
 * string records themselves and into the table that names them for translation. RegisterUnit()
 * puts a start-up and a shut-down routine into the runtime's unit order. Start-up hands the
 * resource-string repository a callback under ProductName, and the callback adds the whole table
 * to the product it is given; shut-down removes the product by the same name.
 */
#include "ui/foundation/cxLibraryStrs.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"

// Each text once, under the name a translation replaces it by.
#define CX_LIBRARY_STRS_STRINGS(S)                                               \
  S(scxCantCreateRegistryKey, u"Can't create the registry key: \\%s")            \
  S(scxCantOpenRegistryKey, u"Can't open the registry key: \\%s")                \
  S(scxErrorStoreObject, u"Error store %s object")                               \
  S(scxConverterCantCreateStyleRepository, u"Can't create the Style Repository") \
  S(scxLockedStateText, u"Please wait...")                                       \
  S(cxSDateToday, u"today")                                                      \
  S(cxSDateYesterday, u"yesterday")                                              \
  S(cxSDateTomorrow, u"tomorrow")                                                \
  S(cxSDateSunday, u"Sunday")                                                    \
  S(cxSDateMonday, u"Monday")                                                    \
  S(cxSDateTuesday, u"Tuesday")                                                  \
  S(cxSDateWednesday, u"Wednesday")                                              \
  S(cxSDateThursday, u"Thursday")                                                \
  S(cxSDateFriday, u"Friday")                                                    \
  S(cxSDateSaturday, u"Saturday")                                                \
  S(cxSDateFirst, u"first")                                                      \
  S(cxSDateSecond, u"second")                                                    \
  S(cxSDateThird, u"third")                                                      \
  S(cxSDateFourth, u"fourth")                                                    \
  S(cxSDateFifth, u"fifth")                                                      \
  S(cxSDateSixth, u"sixth")                                                      \
  S(cxSDateSeventh, u"seventh")                                                  \
  S(cxSDateBOM, u"bom")                                                          \
  S(cxSDateEOM, u"eom")                                                          \
  S(cxSDateNow, u"now")

// Defines the records at global scope, where the header declares them extern; a text added to the
// list needs its declaration there as well to be used elsewhere.
CX_LIBRARY_STRS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxLibraryStrs {

// Built from the same list, so no text can be defined and then left out of the registration.
const TzqResourceStringEntry UnitStrings[] = {CX_LIBRARY_STRS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

const char16_t* const ProductName = u"Quenvar UI Library";

namespace {

void AddLibraryStrings(TzqProductResourceStrings* AProduct) {
  // The count comes from the array itself and follows the list.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

// Just the callback is handed over here; the strings are added when the repository calls it.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddLibraryStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

void RegisterUnit() {
  zqCore::RegisterUnit();
  ::RegisterUnit(u"cxLibraryStrs", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxLibraryStrs
