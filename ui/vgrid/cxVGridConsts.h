#pragma once
// The vertical grid's translatable texts: each a named resource string with
// its default English text, registered with the resource-string repository as
// one product while the unit is started.

#include "ui/foundation/zqCore.h"

extern const TResStringRec cxSvgIndexError;
extern const TResStringRec cxSvgInvalidRowClass;
extern const TResStringRec cxSvgAssignRowsError;
extern const TResStringRec cxSvgDeletingFocusedConfirmationText;
extern const TResStringRec cxSvgDeletingConfirmationCaption;
extern const TResStringRec cxSvgOKCaption;
extern const TResStringRec cxSvgCancelCaption;
extern const TResStringRec cxSvgCustomizeCaption;
extern const TResStringRec cxSvgCustomizeCategoriesCaption;
extern const TResStringRec cxSvgCustomizeDeleteCategory;
extern const TResStringRec cxSvgCustomizeNewCategory;
extern const TResStringRec cxSvgCustomizeRowsCaption;
extern const TResStringRec cxSvgNewCategoryCaption;
extern const TResStringRec cxSvgNewCategoryLabelCaption;
extern const TResStringRec cxSvgLayoutEditorCaption;
extern const TResStringRec cxSvgLayoutEditorCustomize;
extern const TResStringRec cxSvgRTTIInspectorEmptyGlyph;
extern const TResStringRec cxSvgUnknown;
extern const TResStringRec cxSvgExportNotVisibleControl;
extern const TResStringRec cxSvgRTTICollectionEditCaption;
extern const TResStringRec cxSvgRTTICollectionAdd;
extern const TResStringRec cxSvgRTTICollectionAddHint;
extern const TResStringRec cxSvgRTTICollectionDelete;
extern const TResStringRec cxSvgRTTICollectionDeleteHint;
extern const TResStringRec cxSvgRTTICollectionSelectAll;
extern const TResStringRec cxSvgRTTICollectionToolbar;
extern const TResStringRec cxSvgRTTICollectionTextLabel;
extern const TResStringRec cxSvgRTTICollectionMoveUp;
extern const TResStringRec cxSvgRTTICollectionMoveUpHint;
extern const TResStringRec cxSvgRTTICollectionMoveDown;
extern const TResStringRec cxSvgRTTICollectionMoveDownHint;

namespace cxVGridConsts {

// The product under which the texts above are registered.
extern const char16_t* const ProductName;

// The text of one of these strings, through the library's resolver.
String ResolveString(const TResStringRec& AResString);
// Adds one string to the product being registered.
void AddResourceString(TzqProductResourceStrings* AProduct, const String& AResStringName,
                       const TResStringRec* AResString);
// The product's filler: every string above, in order.
void AddResourceStrings(TzqProductResourceStrings* AProduct);

// Enters the unit (after the library's own strings) in the runtime's unit
// order: its start-up registers the product, its shut-down unregisters it.
void RegisterUnit();

}  // namespace cxVGridConsts
