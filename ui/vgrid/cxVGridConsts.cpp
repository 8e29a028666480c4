// The vertical grid's resource strings and their registration.

#include "ui/vgrid/cxVGridConsts.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"
#include "ui/foundation/cxLibraryStrs.h"

// Each text once, under the name a translation replaces it by.
#define CX_VGRID_CONSTS_STRINGS(S)                                   \
  S(cxSvgIndexError, u"Index error")                                 \
  S(cxSvgInvalidRowClass, u"Can't create row")                       \
  S(cxSvgAssignRowsError, u"Can't assign rows")                      \
  S(cxSvgDeletingFocusedConfirmationText, u"Delete record?")         \
  S(cxSvgDeletingConfirmationCaption, u"Confirm")                    \
  S(cxSvgOKCaption, u"OK")                                           \
  S(cxSvgCancelCaption, u"Cancel")                                   \
  S(cxSvgCustomizeCaption, u"Customize")                             \
  S(cxSvgCustomizeCategoriesCaption, u"Categories")                  \
  S(cxSvgCustomizeDeleteCategory, u"&Delete")                        \
  S(cxSvgCustomizeNewCategory, u"&New...")                           \
  S(cxSvgCustomizeRowsCaption, u"Rows")                              \
  S(cxSvgNewCategoryCaption, u"New Category")                        \
  S(cxSvgNewCategoryLabelCaption, u"&Category:")                     \
  S(cxSvgLayoutEditorCaption, u"Layout editor")                      \
  S(cxSvgLayoutEditorCustomize, u"&Customize")                       \
  S(cxSvgRTTIInspectorEmptyGlyph, u"(None)")                         \
  S(cxSvgUnknown, u"(Unknown)")                                      \
  S(cxSvgExportNotVisibleControl, u"Can't export invisible control") \
  S(cxSvgRTTICollectionEditCaption, u"Editing %s%s%s")               \
  S(cxSvgRTTICollectionAdd, u"&Add")                                 \
  S(cxSvgRTTICollectionAddHint, u"Add New")                          \
  S(cxSvgRTTICollectionDelete, u"&Delete")                           \
  S(cxSvgRTTICollectionDeleteHint, u"Delete Selected")               \
  S(cxSvgRTTICollectionSelectAll, u"&Select All")                    \
  S(cxSvgRTTICollectionToolbar, u"&Toolbar")                         \
  S(cxSvgRTTICollectionTextLabel, u"Text &Labels")                   \
  S(cxSvgRTTICollectionMoveUp, u"Move &Up")                          \
  S(cxSvgRTTICollectionMoveUpHint, u"Move Selected Up")              \
  S(cxSvgRTTICollectionMoveDown, u"Move Dow&n")                      \
  S(cxSvgRTTICollectionMoveDownHint, u"Move Selected Down")

// Defines the vertical grid's texts from one macro list and registers them as a product with the
// resource-string repository. The list is expanded twice, here into the string records and below
// into the table of entries, so the two cannot drift apart. The repository is given
// AddResourceStrings as the filler of the product, and code that shows a text gets it through
// ResolveString.
CX_VGRID_CONSTS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxVGridConsts {

// One entry for each text, in the order of the list. A new text needs a line in the list and an
// extern declaration in the header, but no edit here.
const TzqResourceStringEntry UnitStrings[] = {CX_VGRID_CONSTS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

// This name is the key for both registering and unregistering, so the two calls must go on using
// the same one.
const char16_t* const ProductName = u"Quenvar Vertical Grid";

String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

void AddResourceString(TzqProductResourceStrings* AProduct, const String& AResStringName,
                       const TResStringRec* AResString) {
  AProduct->Add(AResStringName, AResString);
}

void AddResourceStrings(TzqProductResourceStrings* AProduct) {
  // The count is taken from the array itself, so it follows the list without a number to maintain.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

namespace {
// Hands over the filler function and not the strings: they are added when it is called with a
// product to fill.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddResourceStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }
}  // namespace

void RegisterUnit() {
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxVGridConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxVGridConsts
