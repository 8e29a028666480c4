// The extended editors' texts and their registration.

#include "ui/controls/cxExtEditConsts.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"
#include "ui/foundation/cxLibraryStrs.h"

// Each text once, under the name a translation replaces it by.
#define CX_EXT_EDIT_CONSTS_STRINGS(S)                                                                             \
  S(scxSEditRepositoryColorComboBoxItem, u"ColorComboBox |Represents a editor with color functionality")          \
  S(scxSEditRepositoryFontNameComboBoxItem, u"FontNameComboBox |Represents a editor with font functionality")     \
  S(scxSEditRepositoryLabelItem, u"Label|Represents a Label")                                                     \
  S(scxSEditRepositoryProgressBarItem, u"ProgressBar|Represents a ProgressBar")                                   \
  S(scxSEditRepositoryTrackBarItem, u"TrackBar|Represents a TrackBar")                                            \
  S(scxSEditRepositorySpinButtonItem, u"SpinButton|Represents a SpinButton")                                      \
  S(scxSEditRepositoryCheckComboBox, u"CheckComboBox|Represents a CheckComboBox")                                 \
  S(scxSEditRepositoryShellComboBoxItem, u"ShellComboBox|Represents a combo box with a dropdown shell tree view") \
  S(scxSEditRepositoryCheckGroupItem, u"CheckGroup|Represents a group of check boxes")                            \
  S(scxUDAssociated, u" is already associated with ")                                                             \
  S(scxHotZoneStyleMediaPlayer9, u"MediaPlayer9")                                                                 \
  S(scxHotZoneStyleMediaPlayer8, u"MediaPlayer8")                                                                 \
  S(scxHotZoneStyleXPTaskBar, u"XPTaskBar")                                                                       \
  S(scxHotZoneStyleSimple, u"Simple")                                                                             \
  S(scxLoadingFonts, u"Loading ...")                                                                              \
  S(cxSEditCheckGroupCaptionStateDelimiter, u": ")                                                                \
  S(cxSEditCheckGroupFilterColumnSeparator, u"; ")                                                                \
  S(cxSEditCheckGroupChecked, u"Checked")                                                                         \
  S(cxSEditCheckGroupGrayed, u"Grayed")                                                                           \
  S(cxSEditCheckGroupUnchecked, u"Unchecked")                                                                     \
  S(cxSCheckComboBoxStatesItemsPropertyDlgCaption, u"cxCheckComboBox - CheckStates editor")                       \
  S(cxSCheckControlIncorrectItemCount,                                                                            \
    u"The number\u00A0of items cannot be greater than 64, if the EditValueFormat is cvfInteger")                  \
  S(cxSCheckGroupStatesItemsPropertyDlgCaption, u"cxCheckGroup - CheckStates editor")                             \
  S(cxSCheckComboBoxEmptySelectionText, u"None selected")                                                         \
  S(cxSColorComboBoxDefaultDescription, u"Color not selected")                                                    \
  S(cxSEditRichEditLibraryError, u"Cannot load a RichEdit library")                                               \
  S(cxSEditRichEditLineInsertionError, u"RichEdit line insertion error")                                          \
  S(cxSEditRichEditLoadFail, u"Failed to Load Stream")                                                            \
  S(cxSEditRichEditSaveFail, u"Failed to Save Stream")                                                            \
  S(cxSEditRichEditSelectionSaveFail, u"Failed to selection Save Stream")                                         \
  S(cxSEditRichEditOleInterfaceFail, u"RichEdit: failed to get IRichEditOle interface")                           \
  S(cxSEditRichEditCallBackFail, u"RichEdit: failed to set callback")                                             \
  S(cxSEditRichEditLinkFail, u"RichEdit: cannot link to an invalid source")                                       \
  S(scxSEditRepositoryRichEditItem, u"RichEdit|RichEdit control")                                                 \
  S(cxSEditRichEditUndoCaption, u"&Undo")                                                                         \
  S(cxSEditRichEditRedoCaption, u"&Redo")                                                                         \
  S(cxSEditRichEditCutCaption, u"Cu&t")                                                                           \
  S(cxSEditRichEditCopyCaption, u"&Copy")                                                                         \
  S(cxSEditRichEditPasteCaption, u"&Paste")                                                                       \
  S(cxSEditRichEditDeleteCaption, u"&Delete")                                                                     \
  S(cxSEditRichEditSelectAllCaption, u"Select &All")

// Defines the extended editors' texts as resource strings and offers them to the shared repository
// as one product, so that translations can replace them by name. The list macro above is expanded
// twice, here into the string definitions and below into a table of entries, which keeps the two
// in step. At start-up the product is registered with a callback that hands over the table, and at
// shut-down it is withdrawn under the same name. Code that needs a text goes through
// ResolveString.
CX_EXT_EDIT_CONSTS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxExtEditConsts {

// Built from the same list as the definitions, so a text added to the macro appears in both
// without further work. The name given there is also the key for translations, so renaming an
// entry cuts it off from existing ones.
const TzqResourceStringEntry UnitStrings[] = {CX_EXT_EDIT_CONSTS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

// Serves as the key of the registration: InitializeExtEditConsts and FinalizeExtEditConsts must
// pass the same name, or the product would stay registered after shut-down with a callback into
// this unit.
const char16_t* const ProductName = u"Quenvar Extended Editors";

// The record is taken by reference and its address passed on, so callers should name the defined
// resource string itself rather than a copy.
String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

// Called back by the repository with the product to fill, so its signature must stay the one
// RegisterProduct expects.
void AddResourceStrings(TzqProductResourceStrings* AProduct) {
  // The namespace is spelled out because the plain name would find this very function first. The
  // count is taken from the array, 41 for the present list, and so follows the macro when texts
  // are added or removed.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

namespace {

void InitializeExtEditConsts() {
  // Only the name and the callback are handed over here; the table itself reaches the product
  // through AddResourceStrings.
  zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddResourceStrings);
}

// Undoes InitializeExtEditConsts by name alone, so the callback need not be given again.
void FinalizeExtEditConsts() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

void RegisterUnit() {
  // The library's own strings unit is entered before this one. The call after it needs its leading
  // colons, since without them the name would mean this function, which takes no arguments.
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxExtEditConsts", &InitializeExtEditConsts, &FinalizeExtEditConsts);
}

}  // namespace cxExtEditConsts
