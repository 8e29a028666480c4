// The vertical grid's resource strings and their registration.

#include "ui/vgrid/cxVGridConsts.h"

#include "core/Units.h"
#include "ui/foundation/cxLibraryStrs.h"

const TResStringRec cxSvgIndexError = {u"Index error"};
const TResStringRec cxSvgInvalidRowClass = {u"Can't create row"};
const TResStringRec cxSvgAssignRowsError = {u"Can't assign rows"};
const TResStringRec cxSvgDeletingFocusedConfirmationText = {u"Delete record?"};
const TResStringRec cxSvgDeletingConfirmationCaption = {u"Confirm"};
const TResStringRec cxSvgOKCaption = {u"OK"};
const TResStringRec cxSvgCancelCaption = {u"Cancel"};
const TResStringRec cxSvgCustomizeCaption = {u"Customize"};
const TResStringRec cxSvgCustomizeCategoriesCaption = {u"Categories"};
const TResStringRec cxSvgCustomizeDeleteCategory = {u"&Delete"};
const TResStringRec cxSvgCustomizeNewCategory = {u"&New..."};
const TResStringRec cxSvgCustomizeRowsCaption = {u"Rows"};
const TResStringRec cxSvgNewCategoryCaption = {u"New Category"};
const TResStringRec cxSvgNewCategoryLabelCaption = {u"&Category:"};
const TResStringRec cxSvgLayoutEditorCaption = {u"Layout editor"};
const TResStringRec cxSvgLayoutEditorCustomize = {u"&Customize"};
const TResStringRec cxSvgRTTIInspectorEmptyGlyph = {u"(None)"};
const TResStringRec cxSvgUnknown = {u"(Unknown)"};
const TResStringRec cxSvgExportNotVisibleControl = {u"Can't export invisible control"};
const TResStringRec cxSvgRTTICollectionEditCaption = {u"Editing %s%s%s"};
const TResStringRec cxSvgRTTICollectionAdd = {u"&Add"};
const TResStringRec cxSvgRTTICollectionAddHint = {u"Add New"};
const TResStringRec cxSvgRTTICollectionDelete = {u"&Delete"};
const TResStringRec cxSvgRTTICollectionDeleteHint = {u"Delete Selected"};
const TResStringRec cxSvgRTTICollectionSelectAll = {u"&Select All"};
const TResStringRec cxSvgRTTICollectionToolbar = {u"&Toolbar"};
const TResStringRec cxSvgRTTICollectionTextLabel = {u"Text &Labels"};
const TResStringRec cxSvgRTTICollectionMoveUp = {u"Move &Up"};
const TResStringRec cxSvgRTTICollectionMoveUpHint = {u"Move Selected Up"};
const TResStringRec cxSvgRTTICollectionMoveDown = {u"Move Dow&n"};
const TResStringRec cxSvgRTTICollectionMoveDownHint = {u"Move Selected Down"};

namespace cxVGridConsts {

const char16_t* const ProductName = u"Quenvar Vertical Grid";

String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

void AddResourceString(TzqProductResourceStrings* AProduct, const String& AResStringName,
                       const TResStringRec* AResString) {
  AProduct->Add(AResStringName, AResString);
}

void AddResourceStrings(TzqProductResourceStrings* AProduct) {
  AddResourceString(AProduct, u"cxSvgIndexError", &cxSvgIndexError);
  AddResourceString(AProduct, u"cxSvgInvalidRowClass", &cxSvgInvalidRowClass);
  AddResourceString(AProduct, u"cxSvgAssignRowsError", &cxSvgAssignRowsError);
  AddResourceString(AProduct, u"cxSvgDeletingFocusedConfirmationText", &cxSvgDeletingFocusedConfirmationText);
  AddResourceString(AProduct, u"cxSvgDeletingConfirmationCaption", &cxSvgDeletingConfirmationCaption);
  AddResourceString(AProduct, u"cxSvgOKCaption", &cxSvgOKCaption);
  AddResourceString(AProduct, u"cxSvgCancelCaption", &cxSvgCancelCaption);
  AddResourceString(AProduct, u"cxSvgCustomizeCaption", &cxSvgCustomizeCaption);
  AddResourceString(AProduct, u"cxSvgCustomizeCategoriesCaption", &cxSvgCustomizeCategoriesCaption);
  AddResourceString(AProduct, u"cxSvgCustomizeDeleteCategory", &cxSvgCustomizeDeleteCategory);
  AddResourceString(AProduct, u"cxSvgCustomizeNewCategory", &cxSvgCustomizeNewCategory);
  AddResourceString(AProduct, u"cxSvgCustomizeRowsCaption", &cxSvgCustomizeRowsCaption);
  AddResourceString(AProduct, u"cxSvgNewCategoryCaption", &cxSvgNewCategoryCaption);
  AddResourceString(AProduct, u"cxSvgNewCategoryLabelCaption", &cxSvgNewCategoryLabelCaption);
  AddResourceString(AProduct, u"cxSvgLayoutEditorCaption", &cxSvgLayoutEditorCaption);
  AddResourceString(AProduct, u"cxSvgLayoutEditorCustomize", &cxSvgLayoutEditorCustomize);
  AddResourceString(AProduct, u"cxSvgRTTIInspectorEmptyGlyph", &cxSvgRTTIInspectorEmptyGlyph);
  AddResourceString(AProduct, u"cxSvgUnknown", &cxSvgUnknown);
  AddResourceString(AProduct, u"cxSvgExportNotVisibleControl", &cxSvgExportNotVisibleControl);
  AddResourceString(AProduct, u"cxSvgRTTICollectionEditCaption", &cxSvgRTTICollectionEditCaption);
  AddResourceString(AProduct, u"cxSvgRTTICollectionAdd", &cxSvgRTTICollectionAdd);
  AddResourceString(AProduct, u"cxSvgRTTICollectionAddHint", &cxSvgRTTICollectionAddHint);
  AddResourceString(AProduct, u"cxSvgRTTICollectionDelete", &cxSvgRTTICollectionDelete);
  AddResourceString(AProduct, u"cxSvgRTTICollectionDeleteHint", &cxSvgRTTICollectionDeleteHint);
  AddResourceString(AProduct, u"cxSvgRTTICollectionSelectAll", &cxSvgRTTICollectionSelectAll);
  AddResourceString(AProduct, u"cxSvgRTTICollectionToolbar", &cxSvgRTTICollectionToolbar);
  AddResourceString(AProduct, u"cxSvgRTTICollectionTextLabel", &cxSvgRTTICollectionTextLabel);
  AddResourceString(AProduct, u"cxSvgRTTICollectionMoveUp", &cxSvgRTTICollectionMoveUp);
  AddResourceString(AProduct, u"cxSvgRTTICollectionMoveUpHint", &cxSvgRTTICollectionMoveUpHint);
  AddResourceString(AProduct, u"cxSvgRTTICollectionMoveDown", &cxSvgRTTICollectionMoveDown);
  AddResourceString(AProduct, u"cxSvgRTTICollectionMoveDownHint", &cxSvgRTTICollectionMoveDownHint);
}

namespace {
void InitializeUnit() {
  zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddResourceStrings);
}
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

void RegisterUnit() {
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxVGridConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxVGridConsts
