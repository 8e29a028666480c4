/*
 * Turns one macro list of names and default texts into two things: the string records that callers
 * refer to, and a table of entries that is handed to the resource-string repository. RegisterUnit
 * only enters a start-up and a shut-down function with the runtime. When the start-up function
 * runs, it gives the repository a product name and a callback, and the callback adds the table to
 * the product it receives. Reading a text takes a separate path, from a record through
 * ResolveString to the library's resolver. The product name ties registration and removal
 * together, so both must use the same one.
 */
#include "ui/editors/cxEditConsts.h"

#include <iterator>

#include "core/Units.h"
#include "ui/foundation/zqResStringTable.h"
#include "ui/foundation/cxLibraryStrs.h"

// Each text once, under the name a translation replaces it by.
#define CX_EDIT_CONSTS_STRINGS(S)                                                                                    \
  S(cxSEditButtonCancel, u"Cancel")                                                                                  \
  S(cxSEditButtonOK, u"OK")                                                                                          \
  S(cxSEditDateConvertError, u"Could not convert to date")                                                           \
  S(cxSEditInvalidRepositoryItem, u"The repository item is not acceptable")                                          \
  S(cxSEditNumericValueConvertError, u"Could not convert to numeric value")                                          \
  S(cxSEditPopupCircularReferencingError, u"Circular referencing is not allowed")                                    \
  S(cxSEditPostError, u"An error occured during posting edit value")                                                 \
  S(cxSEditTimeConvertError, u"Could not convert to time")                                                           \
  S(cxSEditValidateErrorText, u"Invalid input value. Use escape key to abandon changes")                             \
  S(cxSEditValueOutOfBounds, u"Value out of bounds")                                                                 \
  S(cxSEditCheckBoxChecked, u"True")                                                                                 \
  S(cxSEditCheckBoxGrayed, u"")                                                                                      \
  S(cxSEditCheckBoxUnchecked, u"False")                                                                              \
  S(cxSRadioGroupDefaultCaption, u"")                                                                                \
  S(cxSTextTrue, u"True")                                                                                            \
  S(cxSTextFalse, u"False")                                                                                          \
  S(cxSBlobButtonOK, u"&OK")                                                                                         \
  S(cxSBlobButtonCancel, u"&Cancel")                                                                                 \
  S(cxSBlobButtonClose, u"&Close")                                                                                   \
  S(cxSBlobMemo, u"(MEMO)")                                                                                          \
  S(cxSBlobMemoEmpty, u"(memo)")                                                                                     \
  S(cxSBlobPicture, u"(PICTURE)")                                                                                    \
  S(cxSBlobPictureEmpty, u"(picture)")                                                                               \
  S(cxSMenuItemCaptionCut, u"Cu&t")                                                                                  \
  S(cxSMenuItemCaptionCopy, u"&Copy")                                                                                \
  S(cxSMenuItemCaptionPaste, u"&Paste")                                                                              \
  S(cxSMenuItemCaptionDelete, u"&Delete")                                                                            \
  S(cxSMenuItemCaptionLoad, u"&Load...")                                                                             \
  S(cxSMenuItemCaptionSave, u"Save &As...")                                                                          \
  S(cxSDatePopupClear, u"Clear")                                                                                     \
  S(cxSDatePopupNow, u"Now")                                                                                         \
  S(cxSDatePopupOK, u"OK")                                                                                           \
  S(cxSDatePopupToday, u"Today")                                                                                     \
  S(cxSDateError, u"Invalid Date")                                                                                   \
  S(scxSCalcError, u"Error")                                                                                         \
  S(scxSHyperLinkPrefix, u"http://")                                                                                 \
  S(scxSHyperLinkDoubleSlash, u"//")                                                                                 \
  S(cxNavigatorHint_First, u"First record")                                                                          \
  S(cxNavigatorHint_Prior, u"Prior record")                                                                          \
  S(cxNavigatorHint_PriorPage, u"Prior page")                                                                        \
  S(cxNavigatorHint_Next, u"Next record")                                                                            \
  S(cxNavigatorHint_NextPage, u"Next page")                                                                          \
  S(cxNavigatorHint_Last, u"Last record")                                                                            \
  S(cxNavigatorHint_Insert, u"Insert record")                                                                        \
  S(cxNavigatorHint_Append, u"Append record")                                                                        \
  S(cxNavigatorHint_Delete, u"Delete record")                                                                        \
  S(cxNavigatorHint_Edit, u"Edit record")                                                                            \
  S(cxNavigatorHint_Post, u"Post edit")                                                                              \
  S(cxNavigatorHint_Cancel, u"Cancel edit")                                                                          \
  S(cxNavigatorHint_Refresh, u"Refresh data")                                                                        \
  S(cxNavigatorHint_SaveBookmark, u"Save Bookmark")                                                                  \
  S(cxNavigatorHint_GotoBookmark, u"Goto Bookmark")                                                                  \
  S(cxNavigatorHint_Filter, u"Filter data")                                                                          \
  S(cxNavigator_DeleteRecordQuestion, u"Delete record?")                                                             \
  S(scxSEditRepositoryBlobItem, u"BlobEdit|Represents the BLOB editor")                                              \
  S(scxSEditRepositoryButtonItem, u"ButtonEdit|Represents an edit control with embedded buttons")                    \
  S(scxSEditRepositoryCalcItem, u"CalcEdit|Represents an edit control with a dropdown calculator window")            \
  S(scxSEditRepositoryCheckBoxItem, u"CheckBox|Represents a check box control that allows selecting an option")      \
  S(scxSEditRepositoryComboBoxItem, u"ComboBox|Represents the combo box editor")                                     \
  S(scxSEditRepositoryCurrencyItem, u"CurrencyEdit|Represents an editor enabling editing currency data")             \
  S(scxSEditRepositoryDateItem, u"DateEdit|Represents an edit control with a dropdown calendar")                     \
  S(scxSEditRepositoryHyperLinkItem, u"HyperLink|Represents a text editor with hyperlink functionality")             \
  S(scxSEditRepositoryImageComboBoxItem,                                                                             \
    u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window") \
  S(scxSEditRepositoryImageItem, u"Image|Represents an image editor")                                                \
  S(scxSEditRepositoryLookupComboBoxItem, u"LookupComboBox|Represents a lookup combo box control")                   \
  S(scxSEditRepositoryMaskItem, u"MaskEdit|Represents a generic masked edit control.")                               \
  S(scxSEditRepositoryMemoItem, u"Memo|Represents an edit control that allows editing memo data")                    \
  S(scxSEditRepositoryMRUItem,                                                                                       \
    u"MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown "     \
    u"window")                                                                                                       \
  S(scxSEditRepositoryPopupItem, u"PopupEdit|Represents an edit control with a dropdown list")                       \
  S(scxSEditRepositorySpinItem, u"SpinEdit|Represents a spin editor")                                                \
  S(scxSEditRepositoryRadioGroupItem, u"RadioGroup|Represents a group of radio buttons")                             \
  S(scxSEditRepositoryTextItem, u"TextEdit|Represents a single line text editor")                                    \
  S(scxSEditRepositoryTimeItem, u"TimeEdit|Represents an editor displaying time values")                             \
  S(scxRegExprLine, u"Line")                                                                                         \
  S(scxRegExprChar, u"Char")                                                                                         \
  S(scxRegExprNotAssignedSourceStream, u"The source stream is not assigned")                                         \
  S(scxRegExprEmptySourceStream, u"The source stream is empty")                                                      \
  S(scxRegExprCantUsePlusQuantifier, u"The '+' quantifier cannot be applied here")                                   \
  S(scxRegExprCantUseStarQuantifier, u"The '*' quantifier cannot be applied here")                                   \
  S(scxRegExprCantCreateEmptyAlt, u"The alternative should not be empty")                                            \
  S(scxRegExprCantCreateEmptyBlock, u"The block should not be empty")                                                \
  S(scxRegExprIllegalSymbol, u"Illegal '%s'")                                                                        \
  S(scxRegExprIllegalQuantifier, u"Illegal quantifier '%s'")                                                         \
  S(scxRegExprNotSupportQuantifier, u"The parameter quantifiers are not supported")                                  \
  S(scxRegExprIllegalIntegerValue, u"Illegal integer value")                                                         \
  S(scxRegExprTooBigReferenceNumber, u"Too big reference number")                                                    \
  S(scxRegExprCantCreateEmptyEnum, u"Can't create empty enumeration")                                                \
  S(scxRegExprSubrangeOrder, u"The starting character of the subrange must be less than the finishing one")          \
  S(scxRegExprHexNumberExpected0, u"Hexadecimal number expected")                                                    \
  S(scxRegExprHexNumberExpected, u"Hexadecimal number expected but '%s' found")                                      \
  S(scxRegExprMissing, u"Missing '%s'")                                                                              \
  S(scxRegExprUnnecessary, u"Unnecessary '%s'")                                                                      \
  S(scxRegExprIncorrectSpace, u"The space character is not allowed after '\\'")                                      \
  S(scxRegExprNotCompiled, u"Regular expression is not compiled")                                                    \
  S(scxRegExprIncorrectParameterQuantifier, u"Incorrect parameter quantifier")                                       \
  S(scxRegExprCantUseParameterQuantifier, u"The parameter quantifier cannot be applied here")                        \
  S(scxMaskEditRegExprError, u"Regular expression errors:")                                                          \
  S(scxMaskEditInvalidEditValue, u"The edit value is invalid")                                                       \
  S(scxMaskEditNoMask, u"None")                                                                                      \
  S(scxMaskEditIllegalFileFormat, u"Illegal file format")                                                            \
  S(scxMaskEditEmptyMaskCollectionFile, u"The mask collection file is empty")                                        \
  S(scxMaskEditMaskCollectionFiles, u"Mask collection files")                                                        \
  S(cxSSpinEditInvalidNumericValue, u"Invalid numeric value")

// First expansion of the list: the row for cxSDatePopupNow becomes
// QV_DEFINE_RESOURCE_STRING(cxSDatePopupNow, u"Now"), which defines the record that the header
// declares. The rows have no separators between them, so the macro passed in has to end each
// definition itself. To add a string, add a row to the list and an extern line to the header; the
// table below then picks it up without further work. Every row except the last needs its closing
// backslash, and a line comment inside the list would swallow the rows after it, because continued
// lines are joined before comments are removed.
CX_EDIT_CONSTS_STRINGS(QV_DEFINE_RESOURCE_STRING)

namespace cxEditConsts {

// Second expansion of the same list, this time as initialisers, so the table cannot miss a defined
// string or hold one that has no record. Entries stand in list order, and there are 103 of them,
// one for each record. Here the entry macro must supply the commas between the rows. The header
// does not declare the array, and a const array at namespace scope is local to its source file, so
// other code reaches these entries through the repository or through the single records.
const TzqResourceStringEntry UnitStrings[] = {CX_EDIT_CONSTS_STRINGS(QV_RESOURCE_STRING_ENTRY)};

// Serves as the key for both registering and unregistering, so it is kept in one place instead of
// being repeated as a literal in each call. The header's extern declaration is what makes this
// constant visible to other source files; without it, a const pointer at namespace scope would
// stay local to this one. Changing the text changes the name under which the whole set is
// registered.
const char16_t* const ProductName = u"Quenvar Editors";

// Hands on the address of the caller's own record, not of a copy, so the resolver sees the very
// object defined by the list above. Taking a reference spares callers the address operator and
// leaves no null case to handle here. Nothing is cached at this level: each call asks the resolver
// again. Placeholders are not filled in either, so a text such as Illegal '%s' is passed to the
// resolver by its record alone, and formatting is left to the caller.
String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

namespace {

// Callback given to RegisterProduct; nothing in this unit calls it directly. It works on the
// product passed in, not on one looked up by name, and it keeps no state of its own. Its signature
// has to stay as the repository expects, because it is passed as a plain function pointer.
void AddEditStrings(TzqProductResourceStrings* AProduct) {
  // The count is taken from the array itself, so it follows the list when rows are added or
  // removed; at present it is 103. This works only while UnitStrings is a true array in view here,
  // since std::size does not accept a bare pointer. The cast turns the unsigned size into the
  // library's Integer.
  zqResStringTable::AddResourceStrings(AProduct, UnitStrings, static_cast<Integer>(std::size(UnitStrings)));
}

// Runs at unit start-up, not when RegisterUnit below is called. It passes on the name and the
// function, not the strings themselves; those reach the product through AddEditStrings. The
// repository object must therefore be available by the time this unit is started.
void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddEditStrings); }
// Counterpart of the start-up function, which has to name the same product. It removes the product
// by name alone, so no handle or pointer from the registration needs to be kept between the two
// calls.
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

// Call this while the program is putting its units in order, before they are started: it adds no
// strings itself, it only passes on the two functions above. The call to the runtime needs its
// leading colons, because inside this namespace the plain name finds this function, which takes no
// arguments, and hides the global one.
void RegisterUnit() {
  // Has to stay ahead of this unit's own entry. The order of the two calls is what places the
  // library's strings before the editors' strings, and swapping them would enter this unit first.
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxEditConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxEditConsts
