/*
 * Declares the string records the extended editors share, with the routines that look them up and
 * register them. The records are declared extern and const, so units that include the header refer
 * to one definition and cannot change a text in place. Code that shows a text hands its record to
 * ResolveString and gets a String back by value. Registration goes through AddResourceStrings,
 * which receives the product by pointer, and RegisterUnit, which takes no argument.
 */
#pragma once
// The extended editors' translatable texts, registered with the resource-string
// repository as one product while the unit is started.

#include "ui/foundation/zqCore.h"

// A const object at namespace scope has internal linkage in C++ unless it is declared extern, so
// dropping the keyword here would break the link between these names and their definition. The
// prefixes scxS, scx and cxS are mixed without a pattern, so copy a name exactly.
extern const TResStringRec scxSEditRepositoryColorComboBoxItem;
extern const TResStringRec scxSEditRepositoryFontNameComboBoxItem;
extern const TResStringRec scxSEditRepositoryLabelItem;
extern const TResStringRec scxSEditRepositoryProgressBarItem;
extern const TResStringRec scxSEditRepositoryTrackBarItem;
extern const TResStringRec scxSEditRepositorySpinButtonItem;
extern const TResStringRec scxSEditRepositoryCheckComboBox;
extern const TResStringRec scxSEditRepositoryShellComboBoxItem;
extern const TResStringRec scxSEditRepositoryCheckGroupItem;
extern const TResStringRec scxUDAssociated;
extern const TResStringRec scxHotZoneStyleMediaPlayer9;
extern const TResStringRec scxHotZoneStyleMediaPlayer8;
extern const TResStringRec scxHotZoneStyleXPTaskBar;
extern const TResStringRec scxHotZoneStyleSimple;
extern const TResStringRec scxLoadingFonts;
extern const TResStringRec cxSEditCheckGroupCaptionStateDelimiter;
extern const TResStringRec cxSEditCheckGroupFilterColumnSeparator;
extern const TResStringRec cxSEditCheckGroupChecked;
extern const TResStringRec cxSEditCheckGroupGrayed;
extern const TResStringRec cxSEditCheckGroupUnchecked;
extern const TResStringRec cxSCheckComboBoxStatesItemsPropertyDlgCaption;
extern const TResStringRec cxSCheckControlIncorrectItemCount;
extern const TResStringRec cxSCheckGroupStatesItemsPropertyDlgCaption;
extern const TResStringRec cxSCheckComboBoxEmptySelectionText;
extern const TResStringRec cxSColorComboBoxDefaultDescription;
extern const TResStringRec cxSEditRichEditLibraryError;
extern const TResStringRec cxSEditRichEditLineInsertionError;
extern const TResStringRec cxSEditRichEditLoadFail;
extern const TResStringRec cxSEditRichEditSaveFail;
extern const TResStringRec cxSEditRichEditSelectionSaveFail;
extern const TResStringRec cxSEditRichEditOleInterfaceFail;
extern const TResStringRec cxSEditRichEditCallBackFail;
extern const TResStringRec cxSEditRichEditLinkFail;
extern const TResStringRec scxSEditRepositoryRichEditItem;
extern const TResStringRec cxSEditRichEditUndoCaption;
extern const TResStringRec cxSEditRichEditRedoCaption;
extern const TResStringRec cxSEditRichEditCutCaption;
extern const TResStringRec cxSEditRichEditCopyCaption;
extern const TResStringRec cxSEditRichEditPasteCaption;
extern const TResStringRec cxSEditRichEditDeleteCaption;
extern const TResStringRec cxSEditRichEditSelectAllCaption;

namespace cxExtEditConsts {

// Both the pointer and the characters it points to are const, so the name can be neither
// redirected nor edited at run time.
extern const char16_t* const ProductName;
// The text of one of these strings, through the repository.
String ResolveString(const TResStringRec& AResString);
void AddResourceStrings(TzqProductResourceStrings* AProduct);
void RegisterUnit();

}  // namespace cxExtEditConsts
