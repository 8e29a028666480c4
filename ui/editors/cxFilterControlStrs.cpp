#include "ui/editors/cxFilterControlStrs.h"

#include "core/Units.h"

const TResStringRec cxSFilterBoolOperatorAnd = {u"AND"};
const TResStringRec cxSFilterBoolOperatorOr = {u"OR"};
const TResStringRec cxSFilterBoolOperatorNotAnd = {u"NOT AND"};
const TResStringRec cxSFilterBoolOperatorNotOr = {u"NOT OR"};
const TResStringRec cxSFilterRootButtonCaption = {u"Filter"};
const TResStringRec cxSFilterAddCondition = {u"Add &Condition"};
const TResStringRec cxSFilterAddGroup = {u"Add &Group"};
const TResStringRec cxSFilterRemoveRow = {u"&Remove Row"};
const TResStringRec cxSFilterClearAll = {u"Clear &All"};
const TResStringRec cxSFilterFooterAddCondition = {u"press the button to add a new condition"};
const TResStringRec cxSFilterGroupCaption = {u"applies to the following conditions"};
const TResStringRec cxSFilterRootGroupCaption = {u"<root>"};
const TResStringRec cxSFilterControlNullString = {u"<empty>"};
const TResStringRec cxSFilterErrorBuilding = {u"Can't build filter from source"};
const TResStringRec cxSFilterDialogCaption = {u"Custom Filter"};
const TResStringRec cxSFilterDialogInvalidValue = {u"Invalid value"};
const TResStringRec cxSFilterDialogUse = {u"Use"};
const TResStringRec cxSFilterDialogSingleCharacter = {u"to represent any single character"};
const TResStringRec cxSFilterDialogCharactersSeries = {u"to represent any series of characters"};
const TResStringRec cxSFilterDialogOperationAnd = {u"AND"};
const TResStringRec cxSFilterDialogOperationOr = {u"OR"};
const TResStringRec cxSFilterDialogRows = {u"Show rows where:"};
const TResStringRec cxSFilterControlDialogCaption = {u"Filter builder"};
const TResStringRec cxSFilterControlDialogNewFile = {u"untitled.flt"};
const TResStringRec cxSFilterControlDialogOpenDialogCaption = {u"Open an existing filter"};
const TResStringRec cxSFilterControlDialogSaveDialogCaption = {u"Save the active filter to file"};
const TResStringRec cxSFilterControlDialogActionSaveCaption = {u"&Save As..."};
const TResStringRec cxSFilterControlDialogActionOpenCaption = {u"&Open..."};
const TResStringRec cxSFilterControlDialogActionApplyCaption = {u"&Apply"};
const TResStringRec cxSFilterControlDialogActionOkCaption = {u"OK"};
const TResStringRec cxSFilterControlDialogActionCancelCaption = {u"Cancel"};
const TResStringRec cxSFilterControlDialogFileExt = {u"flt"};
const TResStringRec cxSFilterControlDialogActionSaveHint = {u"Save As|Saves the active filter with a new name"};
const TResStringRec cxSFilterControlDialogActionOpenHint = {u"Open|Opens an existing filter"};
const TResStringRec cxSFilterControlDialogFileFilter = {u"Filters (*.flt)|*.flt"};

namespace cxFilterControlStrs {

const char16_t* const ProductName = u"Quenvar Filter Control";

String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

namespace {
void AddFilterControlStrings(TzqProductResourceStrings* AProduct) {
  AProduct->Add(u"cxSFilterBoolOperatorAnd", &cxSFilterBoolOperatorAnd);
  AProduct->Add(u"cxSFilterBoolOperatorOr", &cxSFilterBoolOperatorOr);
  AProduct->Add(u"cxSFilterBoolOperatorNotAnd", &cxSFilterBoolOperatorNotAnd);
  AProduct->Add(u"cxSFilterBoolOperatorNotOr", &cxSFilterBoolOperatorNotOr);
  AProduct->Add(u"cxSFilterRootButtonCaption", &cxSFilterRootButtonCaption);
  AProduct->Add(u"cxSFilterAddCondition", &cxSFilterAddCondition);
  AProduct->Add(u"cxSFilterAddGroup", &cxSFilterAddGroup);
  AProduct->Add(u"cxSFilterRemoveRow", &cxSFilterRemoveRow);
  AProduct->Add(u"cxSFilterClearAll", &cxSFilterClearAll);
  AProduct->Add(u"cxSFilterFooterAddCondition", &cxSFilterFooterAddCondition);
  AProduct->Add(u"cxSFilterGroupCaption", &cxSFilterGroupCaption);
  AProduct->Add(u"cxSFilterRootGroupCaption", &cxSFilterRootGroupCaption);
  AProduct->Add(u"cxSFilterControlNullString", &cxSFilterControlNullString);
  AProduct->Add(u"cxSFilterErrorBuilding", &cxSFilterErrorBuilding);
  AProduct->Add(u"cxSFilterDialogCaption", &cxSFilterDialogCaption);
  AProduct->Add(u"cxSFilterDialogInvalidValue", &cxSFilterDialogInvalidValue);
  AProduct->Add(u"cxSFilterDialogUse", &cxSFilterDialogUse);
  AProduct->Add(u"cxSFilterDialogSingleCharacter", &cxSFilterDialogSingleCharacter);
  AProduct->Add(u"cxSFilterDialogCharactersSeries", &cxSFilterDialogCharactersSeries);
  AProduct->Add(u"cxSFilterDialogOperationAnd", &cxSFilterDialogOperationAnd);
  AProduct->Add(u"cxSFilterDialogOperationOr", &cxSFilterDialogOperationOr);
  AProduct->Add(u"cxSFilterDialogRows", &cxSFilterDialogRows);
  AProduct->Add(u"cxSFilterControlDialogCaption", &cxSFilterControlDialogCaption);
  AProduct->Add(u"cxSFilterControlDialogNewFile", &cxSFilterControlDialogNewFile);
  AProduct->Add(u"cxSFilterControlDialogOpenDialogCaption", &cxSFilterControlDialogOpenDialogCaption);
  AProduct->Add(u"cxSFilterControlDialogSaveDialogCaption", &cxSFilterControlDialogSaveDialogCaption);
  AProduct->Add(u"cxSFilterControlDialogActionSaveCaption", &cxSFilterControlDialogActionSaveCaption);
  AProduct->Add(u"cxSFilterControlDialogActionOpenCaption", &cxSFilterControlDialogActionOpenCaption);
  AProduct->Add(u"cxSFilterControlDialogActionApplyCaption", &cxSFilterControlDialogActionApplyCaption);
  AProduct->Add(u"cxSFilterControlDialogActionOkCaption", &cxSFilterControlDialogActionOkCaption);
  AProduct->Add(u"cxSFilterControlDialogActionCancelCaption", &cxSFilterControlDialogActionCancelCaption);
  AProduct->Add(u"cxSFilterControlDialogFileExt", &cxSFilterControlDialogFileExt);
  AProduct->Add(u"cxSFilterControlDialogActionSaveHint", &cxSFilterControlDialogActionSaveHint);
  AProduct->Add(u"cxSFilterControlDialogActionOpenHint", &cxSFilterControlDialogActionOpenHint);
  AProduct->Add(u"cxSFilterControlDialogFileFilter", &cxSFilterControlDialogFileFilter);
}

void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddFilterControlStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

void RegisterUnit() {
  zqCore::RegisterUnit();
  ::RegisterUnit(u"cxFilterControlStrs", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxFilterControlStrs
