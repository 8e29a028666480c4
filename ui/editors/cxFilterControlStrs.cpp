/*
 * Keeps the filter captions in one macro list and expands it twice, once into the resource-string
 * records and once into a table of entries, so records and table can't drift apart. At start-up
 * the unit gives the repository a product name and a callback that adds the whole table to a
 * product; shut-down withdraws the product by that same name. Callers get the text of a record
 * through ResolveString.
 */
#include "ui/editors/cxFilterControlStrs.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"

// Each text once, under the name a translation replaces it by.
#define CX_FILTER_CONTROL_STRS_STRINGS(S)                                                     \
  S(cxSFilterBoolOperatorAnd, u"AND")                                                         \
  S(cxSFilterBoolOperatorOr, u"OR")                                                           \
  S(cxSFilterBoolOperatorNotAnd, u"NOT AND")                                                  \
  S(cxSFilterBoolOperatorNotOr, u"NOT OR")                                                    \
  S(cxSFilterRootButtonCaption, u"Filter")                                                    \
  S(cxSFilterAddCondition, u"Add &Condition")                                                 \
  S(cxSFilterAddGroup, u"Add &Group")                                                         \
  S(cxSFilterRemoveRow, u"&Remove Row")                                                       \
  S(cxSFilterClearAll, u"Clear &All")                                                         \
  S(cxSFilterFooterAddCondition, u"press the button to add a new condition")                  \
  S(cxSFilterGroupCaption, u"applies to the following conditions")                            \
  S(cxSFilterRootGroupCaption, u"<root>")                                                     \
  S(cxSFilterControlNullString, u"<empty>")                                                   \
  S(cxSFilterErrorBuilding, u"Can't build filter from source")                                \
  S(cxSFilterDialogCaption, u"Custom Filter")                                                 \
  S(cxSFilterDialogInvalidValue, u"Invalid value")                                            \
  S(cxSFilterDialogUse, u"Use")                                                               \
  S(cxSFilterDialogSingleCharacter, u"to represent any single character")                     \
  S(cxSFilterDialogCharactersSeries, u"to represent any series of characters")                \
  S(cxSFilterDialogOperationAnd, u"AND")                                                      \
  S(cxSFilterDialogOperationOr, u"OR")                                                        \
  S(cxSFilterDialogRows, u"Show rows where:")                                                 \
  S(cxSFilterControlDialogCaption, u"Filter builder")                                         \
  S(cxSFilterControlDialogNewFile, u"untitled.flt")                                           \
  S(cxSFilterControlDialogOpenDialogCaption, u"Open an existing filter")                      \
  S(cxSFilterControlDialogSaveDialogCaption, u"Save the active filter to file")               \
  S(cxSFilterControlDialogActionSaveCaption, u"&Save As...")                                  \
  S(cxSFilterControlDialogActionOpenCaption, u"&Open...")                                     \
  S(cxSFilterControlDialogActionApplyCaption, u"&Apply")                                      \
  S(cxSFilterControlDialogActionOkCaption, u"OK")                                             \
  S(cxSFilterControlDialogActionCancelCaption, u"Cancel")                                     \
  S(cxSFilterControlDialogFileExt, u"flt")                                                    \
  S(cxSFilterControlDialogActionSaveHint, u"Save As|Saves the active filter with a new name") \
  S(cxSFilterControlDialogActionOpenHint, u"Open|Opens an existing filter")                   \
  S(cxSFilterControlDialogFileFilter, u"Filters (*.flt)|*.flt")

// Stands at global scope because the header declares these names there; moved into the namespace
// below, they would be different objects. A new row also needs its extern line in the header
// before other units can name it.
CX_FILTER_CONTROL_STRS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxFilterControlStrs {

const TzqResourceStringEntry UnitStrings[] = {CX_FILTER_CONTROL_STRS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

const char16_t* const ProductName = u"Quenvar Filter Control";

// Nothing is cached here: each call resolves again, so a caller that stores the result keeps the
// text as it was at that call.
String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

namespace {
// The repository passes in the product to fill, so this callback needs neither the product's name
// nor a lookup.
void AddFilterControlStrings(TzqProductResourceStrings* AProduct) {
  // The count comes from the array itself, so adding or removing a row needs no change here. The
  // cast turns the unsigned std::size result into the Integer passed on.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

void InitializeUnit() {
  zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddFilterControlStrings);
}
// Has to pass the same ProductName as InitializeUnit, since the name is all that identifies the
// product here.
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

void RegisterUnit() {
  // zqCore is entered first because both handlers call its repository. The leading :: on the next
  // call is needed: inside this namespace the plain name finds this function, which takes no
  // arguments and hides the global one.
  zqCore::RegisterUnit();
  ::RegisterUnit(u"cxFilterControlStrs", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxFilterControlStrs
