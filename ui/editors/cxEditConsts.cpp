#include "ui/editors/cxEditConsts.h"

#include "core/Units.h"
#include "ui/foundation/cxLibraryStrs.h"

const TResStringRec cxSEditButtonCancel = {u"Cancel"};
const TResStringRec cxSEditButtonOK = {u"OK"};
const TResStringRec cxSEditDateConvertError = {u"Could not convert to date"};
const TResStringRec cxSEditInvalidRepositoryItem = {u"The repository item is not acceptable"};
const TResStringRec cxSEditNumericValueConvertError = {u"Could not convert to numeric value"};
const TResStringRec cxSEditPopupCircularReferencingError = {u"Circular referencing is not allowed"};
const TResStringRec cxSEditPostError = {u"An error occured during posting edit value"};
const TResStringRec cxSEditTimeConvertError = {u"Could not convert to time"};
const TResStringRec cxSEditValidateErrorText = {u"Invalid input value. Use escape key to abandon changes"};
const TResStringRec cxSEditValueOutOfBounds = {u"Value out of bounds"};
const TResStringRec cxSEditCheckBoxChecked = {u"True"};
const TResStringRec cxSEditCheckBoxGrayed = {u""};
const TResStringRec cxSEditCheckBoxUnchecked = {u"False"};
const TResStringRec cxSRadioGroupDefaultCaption = {u""};
const TResStringRec cxSTextTrue = {u"True"};
const TResStringRec cxSTextFalse = {u"False"};
const TResStringRec cxSBlobButtonOK = {u"&OK"};
const TResStringRec cxSBlobButtonCancel = {u"&Cancel"};
const TResStringRec cxSBlobButtonClose = {u"&Close"};
const TResStringRec cxSBlobMemo = {u"(MEMO)"};
const TResStringRec cxSBlobMemoEmpty = {u"(memo)"};
const TResStringRec cxSBlobPicture = {u"(PICTURE)"};
const TResStringRec cxSBlobPictureEmpty = {u"(picture)"};
const TResStringRec cxSMenuItemCaptionCut = {u"Cu&t"};
const TResStringRec cxSMenuItemCaptionCopy = {u"&Copy"};
const TResStringRec cxSMenuItemCaptionPaste = {u"&Paste"};
const TResStringRec cxSMenuItemCaptionDelete = {u"&Delete"};
const TResStringRec cxSMenuItemCaptionLoad = {u"&Load..."};
const TResStringRec cxSMenuItemCaptionSave = {u"Save &As..."};
const TResStringRec cxSDatePopupClear = {u"Clear"};
const TResStringRec cxSDatePopupNow = {u"Now"};
const TResStringRec cxSDatePopupOK = {u"OK"};
const TResStringRec cxSDatePopupToday = {u"Today"};
const TResStringRec cxSDateError = {u"Invalid Date"};
const TResStringRec scxSCalcError = {u"Error"};
const TResStringRec scxSHyperLinkPrefix = {u"http://"};
const TResStringRec scxSHyperLinkDoubleSlash = {u"//"};
const TResStringRec cxNavigatorHint_First = {u"First record"};
const TResStringRec cxNavigatorHint_Prior = {u"Prior record"};
const TResStringRec cxNavigatorHint_PriorPage = {u"Prior page"};
const TResStringRec cxNavigatorHint_Next = {u"Next record"};
const TResStringRec cxNavigatorHint_NextPage = {u"Next page"};
const TResStringRec cxNavigatorHint_Last = {u"Last record"};
const TResStringRec cxNavigatorHint_Insert = {u"Insert record"};
const TResStringRec cxNavigatorHint_Append = {u"Append record"};
const TResStringRec cxNavigatorHint_Delete = {u"Delete record"};
const TResStringRec cxNavigatorHint_Edit = {u"Edit record"};
const TResStringRec cxNavigatorHint_Post = {u"Post edit"};
const TResStringRec cxNavigatorHint_Cancel = {u"Cancel edit"};
const TResStringRec cxNavigatorHint_Refresh = {u"Refresh data"};
const TResStringRec cxNavigatorHint_SaveBookmark = {u"Save Bookmark"};
const TResStringRec cxNavigatorHint_GotoBookmark = {u"Goto Bookmark"};
const TResStringRec cxNavigatorHint_Filter = {u"Filter data"};
const TResStringRec cxNavigator_DeleteRecordQuestion = {u"Delete record?"};
const TResStringRec scxSEditRepositoryBlobItem = {u"BlobEdit|Represents the BLOB editor"};
const TResStringRec scxSEditRepositoryButtonItem = {u"ButtonEdit|Represents an edit control with embedded buttons"};
const TResStringRec scxSEditRepositoryCalcItem = {u"CalcEdit|Represents an edit control with a dropdown calculator window"};
const TResStringRec scxSEditRepositoryCheckBoxItem = {u"CheckBox|Represents a check box control that allows selecting an option"};
const TResStringRec scxSEditRepositoryComboBoxItem = {u"ComboBox|Represents the combo box editor"};
const TResStringRec scxSEditRepositoryCurrencyItem = {u"CurrencyEdit|Represents an editor enabling editing currency data"};
const TResStringRec scxSEditRepositoryDateItem = {u"DateEdit|Represents an edit control with a dropdown calendar"};
const TResStringRec scxSEditRepositoryHyperLinkItem = {u"HyperLink|Represents a text editor with hyperlink functionality"};
const TResStringRec scxSEditRepositoryImageComboBoxItem = {u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window"};
const TResStringRec scxSEditRepositoryImageItem = {u"Image|Represents an image editor"};
const TResStringRec scxSEditRepositoryLookupComboBoxItem = {u"LookupComboBox|Represents a lookup combo box control"};
const TResStringRec scxSEditRepositoryMaskItem = {u"MaskEdit|Represents a generic masked edit control."};
const TResStringRec scxSEditRepositoryMemoItem = {u"Memo|Represents an edit control that allows editing memo data"};
const TResStringRec scxSEditRepositoryMRUItem = {u"MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window"};
const TResStringRec scxSEditRepositoryPopupItem = {u"PopupEdit|Represents an edit control with a dropdown list"};
const TResStringRec scxSEditRepositorySpinItem = {u"SpinEdit|Represents a spin editor"};
const TResStringRec scxSEditRepositoryRadioGroupItem = {u"RadioGroup|Represents a group of radio buttons"};
const TResStringRec scxSEditRepositoryTextItem = {u"TextEdit|Represents a single line text editor"};
const TResStringRec scxSEditRepositoryTimeItem = {u"TimeEdit|Represents an editor displaying time values"};
const TResStringRec scxRegExprLine = {u"Line"};
const TResStringRec scxRegExprChar = {u"Char"};
const TResStringRec scxRegExprNotAssignedSourceStream = {u"The source stream is not assigned"};
const TResStringRec scxRegExprEmptySourceStream = {u"The source stream is empty"};
const TResStringRec scxRegExprCantUsePlusQuantifier = {u"The '+' quantifier cannot be applied here"};
const TResStringRec scxRegExprCantUseStarQuantifier = {u"The '*' quantifier cannot be applied here"};
const TResStringRec scxRegExprCantCreateEmptyAlt = {u"The alternative should not be empty"};
const TResStringRec scxRegExprCantCreateEmptyBlock = {u"The block should not be empty"};
const TResStringRec scxRegExprIllegalSymbol = {u"Illegal '%s'"};
const TResStringRec scxRegExprIllegalQuantifier = {u"Illegal quantifier '%s'"};
const TResStringRec scxRegExprNotSupportQuantifier = {u"The parameter quantifiers are not supported"};
const TResStringRec scxRegExprIllegalIntegerValue = {u"Illegal integer value"};
const TResStringRec scxRegExprTooBigReferenceNumber = {u"Too big reference number"};
const TResStringRec scxRegExprCantCreateEmptyEnum = {u"Can't create empty enumeration"};
const TResStringRec scxRegExprSubrangeOrder = {u"The starting character of the subrange must be less than the finishing one"};
const TResStringRec scxRegExprHexNumberExpected0 = {u"Hexadecimal number expected"};
const TResStringRec scxRegExprHexNumberExpected = {u"Hexadecimal number expected but '%s' found"};
const TResStringRec scxRegExprMissing = {u"Missing '%s'"};
const TResStringRec scxRegExprUnnecessary = {u"Unnecessary '%s'"};
const TResStringRec scxRegExprIncorrectSpace = {u"The space character is not allowed after '\\'"};
const TResStringRec scxRegExprNotCompiled = {u"Regular expression is not compiled"};
const TResStringRec scxRegExprIncorrectParameterQuantifier = {u"Incorrect parameter quantifier"};
const TResStringRec scxRegExprCantUseParameterQuantifier = {u"The parameter quantifier cannot be applied here"};
const TResStringRec scxMaskEditRegExprError = {u"Regular expression errors:"};
const TResStringRec scxMaskEditInvalidEditValue = {u"The edit value is invalid"};
const TResStringRec scxMaskEditNoMask = {u"None"};
const TResStringRec scxMaskEditIllegalFileFormat = {u"Illegal file format"};
const TResStringRec scxMaskEditEmptyMaskCollectionFile = {u"The mask collection file is empty"};
const TResStringRec scxMaskEditMaskCollectionFiles = {u"Mask collection files"};
const TResStringRec cxSSpinEditInvalidNumericValue = {u"Invalid numeric value"};

namespace cxEditConsts {

const char16_t* const ProductName = u"Quenvar Editors";

String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

namespace {

void AddEditStrings(TzqProductResourceStrings* AProduct) {
  AProduct->Add(u"cxSEditButtonCancel", &cxSEditButtonCancel);
  AProduct->Add(u"cxSEditButtonOK", &cxSEditButtonOK);
  AProduct->Add(u"cxSEditDateConvertError", &cxSEditDateConvertError);
  AProduct->Add(u"cxSEditInvalidRepositoryItem", &cxSEditInvalidRepositoryItem);
  AProduct->Add(u"cxSEditNumericValueConvertError", &cxSEditNumericValueConvertError);
  AProduct->Add(u"cxSEditPopupCircularReferencingError", &cxSEditPopupCircularReferencingError);
  AProduct->Add(u"cxSEditPostError", &cxSEditPostError);
  AProduct->Add(u"cxSEditTimeConvertError", &cxSEditTimeConvertError);
  AProduct->Add(u"cxSEditValidateErrorText", &cxSEditValidateErrorText);
  AProduct->Add(u"cxSEditValueOutOfBounds", &cxSEditValueOutOfBounds);
  AProduct->Add(u"cxSEditCheckBoxChecked", &cxSEditCheckBoxChecked);
  AProduct->Add(u"cxSEditCheckBoxGrayed", &cxSEditCheckBoxGrayed);
  AProduct->Add(u"cxSEditCheckBoxUnchecked", &cxSEditCheckBoxUnchecked);
  AProduct->Add(u"cxSRadioGroupDefaultCaption", &cxSRadioGroupDefaultCaption);
  AProduct->Add(u"cxSTextTrue", &cxSTextTrue);
  AProduct->Add(u"cxSTextFalse", &cxSTextFalse);
  AProduct->Add(u"cxSBlobButtonOK", &cxSBlobButtonOK);
  AProduct->Add(u"cxSBlobButtonCancel", &cxSBlobButtonCancel);
  AProduct->Add(u"cxSBlobButtonClose", &cxSBlobButtonClose);
  AProduct->Add(u"cxSBlobMemo", &cxSBlobMemo);
  AProduct->Add(u"cxSBlobMemoEmpty", &cxSBlobMemoEmpty);
  AProduct->Add(u"cxSBlobPicture", &cxSBlobPicture);
  AProduct->Add(u"cxSBlobPictureEmpty", &cxSBlobPictureEmpty);
  AProduct->Add(u"cxSMenuItemCaptionCut", &cxSMenuItemCaptionCut);
  AProduct->Add(u"cxSMenuItemCaptionCopy", &cxSMenuItemCaptionCopy);
  AProduct->Add(u"cxSMenuItemCaptionPaste", &cxSMenuItemCaptionPaste);
  AProduct->Add(u"cxSMenuItemCaptionDelete", &cxSMenuItemCaptionDelete);
  AProduct->Add(u"cxSMenuItemCaptionLoad", &cxSMenuItemCaptionLoad);
  AProduct->Add(u"cxSMenuItemCaptionSave", &cxSMenuItemCaptionSave);
  AProduct->Add(u"cxSDatePopupClear", &cxSDatePopupClear);
  AProduct->Add(u"cxSDatePopupNow", &cxSDatePopupNow);
  AProduct->Add(u"cxSDatePopupOK", &cxSDatePopupOK);
  AProduct->Add(u"cxSDatePopupToday", &cxSDatePopupToday);
  AProduct->Add(u"cxSDateError", &cxSDateError);
  AProduct->Add(u"scxSCalcError", &scxSCalcError);
  AProduct->Add(u"scxSHyperLinkPrefix", &scxSHyperLinkPrefix);
  AProduct->Add(u"scxSHyperLinkDoubleSlash", &scxSHyperLinkDoubleSlash);
  AProduct->Add(u"cxNavigatorHint_First", &cxNavigatorHint_First);
  AProduct->Add(u"cxNavigatorHint_Prior", &cxNavigatorHint_Prior);
  AProduct->Add(u"cxNavigatorHint_PriorPage", &cxNavigatorHint_PriorPage);
  AProduct->Add(u"cxNavigatorHint_Next", &cxNavigatorHint_Next);
  AProduct->Add(u"cxNavigatorHint_NextPage", &cxNavigatorHint_NextPage);
  AProduct->Add(u"cxNavigatorHint_Last", &cxNavigatorHint_Last);
  AProduct->Add(u"cxNavigatorHint_Insert", &cxNavigatorHint_Insert);
  AProduct->Add(u"cxNavigatorHint_Append", &cxNavigatorHint_Append);
  AProduct->Add(u"cxNavigatorHint_Delete", &cxNavigatorHint_Delete);
  AProduct->Add(u"cxNavigatorHint_Edit", &cxNavigatorHint_Edit);
  AProduct->Add(u"cxNavigatorHint_Post", &cxNavigatorHint_Post);
  AProduct->Add(u"cxNavigatorHint_Cancel", &cxNavigatorHint_Cancel);
  AProduct->Add(u"cxNavigatorHint_Refresh", &cxNavigatorHint_Refresh);
  AProduct->Add(u"cxNavigatorHint_SaveBookmark", &cxNavigatorHint_SaveBookmark);
  AProduct->Add(u"cxNavigatorHint_GotoBookmark", &cxNavigatorHint_GotoBookmark);
  AProduct->Add(u"cxNavigatorHint_Filter", &cxNavigatorHint_Filter);
  AProduct->Add(u"cxNavigator_DeleteRecordQuestion", &cxNavigator_DeleteRecordQuestion);
  AProduct->Add(u"scxSEditRepositoryBlobItem", &scxSEditRepositoryBlobItem);
  AProduct->Add(u"scxSEditRepositoryButtonItem", &scxSEditRepositoryButtonItem);
  AProduct->Add(u"scxSEditRepositoryCalcItem", &scxSEditRepositoryCalcItem);
  AProduct->Add(u"scxSEditRepositoryCheckBoxItem", &scxSEditRepositoryCheckBoxItem);
  AProduct->Add(u"scxSEditRepositoryComboBoxItem", &scxSEditRepositoryComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryCurrencyItem", &scxSEditRepositoryCurrencyItem);
  AProduct->Add(u"scxSEditRepositoryDateItem", &scxSEditRepositoryDateItem);
  AProduct->Add(u"scxSEditRepositoryHyperLinkItem", &scxSEditRepositoryHyperLinkItem);
  AProduct->Add(u"scxSEditRepositoryImageComboBoxItem", &scxSEditRepositoryImageComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryImageItem", &scxSEditRepositoryImageItem);
  AProduct->Add(u"scxSEditRepositoryLookupComboBoxItem", &scxSEditRepositoryLookupComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryMaskItem", &scxSEditRepositoryMaskItem);
  AProduct->Add(u"scxSEditRepositoryMemoItem", &scxSEditRepositoryMemoItem);
  AProduct->Add(u"scxSEditRepositoryMRUItem", &scxSEditRepositoryMRUItem);
  AProduct->Add(u"scxSEditRepositoryPopupItem", &scxSEditRepositoryPopupItem);
  AProduct->Add(u"scxSEditRepositorySpinItem", &scxSEditRepositorySpinItem);
  AProduct->Add(u"scxSEditRepositoryRadioGroupItem", &scxSEditRepositoryRadioGroupItem);
  AProduct->Add(u"scxSEditRepositoryTextItem", &scxSEditRepositoryTextItem);
  AProduct->Add(u"scxSEditRepositoryTimeItem", &scxSEditRepositoryTimeItem);
  AProduct->Add(u"scxRegExprLine", &scxRegExprLine);
  AProduct->Add(u"scxRegExprChar", &scxRegExprChar);
  AProduct->Add(u"scxRegExprNotAssignedSourceStream", &scxRegExprNotAssignedSourceStream);
  AProduct->Add(u"scxRegExprEmptySourceStream", &scxRegExprEmptySourceStream);
  AProduct->Add(u"scxRegExprCantUsePlusQuantifier", &scxRegExprCantUsePlusQuantifier);
  AProduct->Add(u"scxRegExprCantUseStarQuantifier", &scxRegExprCantUseStarQuantifier);
  AProduct->Add(u"scxRegExprCantCreateEmptyAlt", &scxRegExprCantCreateEmptyAlt);
  AProduct->Add(u"scxRegExprCantCreateEmptyBlock", &scxRegExprCantCreateEmptyBlock);
  AProduct->Add(u"scxRegExprIllegalSymbol", &scxRegExprIllegalSymbol);
  AProduct->Add(u"scxRegExprIllegalQuantifier", &scxRegExprIllegalQuantifier);
  AProduct->Add(u"scxRegExprNotSupportQuantifier", &scxRegExprNotSupportQuantifier);
  AProduct->Add(u"scxRegExprIllegalIntegerValue", &scxRegExprIllegalIntegerValue);
  AProduct->Add(u"scxRegExprTooBigReferenceNumber", &scxRegExprTooBigReferenceNumber);
  AProduct->Add(u"scxRegExprCantCreateEmptyEnum", &scxRegExprCantCreateEmptyEnum);
  AProduct->Add(u"scxRegExprSubrangeOrder", &scxRegExprSubrangeOrder);
  AProduct->Add(u"scxRegExprHexNumberExpected0", &scxRegExprHexNumberExpected0);
  AProduct->Add(u"scxRegExprHexNumberExpected", &scxRegExprHexNumberExpected);
  AProduct->Add(u"scxRegExprMissing", &scxRegExprMissing);
  AProduct->Add(u"scxRegExprUnnecessary", &scxRegExprUnnecessary);
  AProduct->Add(u"scxRegExprIncorrectSpace", &scxRegExprIncorrectSpace);
  AProduct->Add(u"scxRegExprNotCompiled", &scxRegExprNotCompiled);
  AProduct->Add(u"scxRegExprIncorrectParameterQuantifier", &scxRegExprIncorrectParameterQuantifier);
  AProduct->Add(u"scxRegExprCantUseParameterQuantifier", &scxRegExprCantUseParameterQuantifier);
  AProduct->Add(u"scxMaskEditRegExprError", &scxMaskEditRegExprError);
  AProduct->Add(u"scxMaskEditInvalidEditValue", &scxMaskEditInvalidEditValue);
  AProduct->Add(u"scxMaskEditNoMask", &scxMaskEditNoMask);
  AProduct->Add(u"scxMaskEditIllegalFileFormat", &scxMaskEditIllegalFileFormat);
  AProduct->Add(u"scxMaskEditEmptyMaskCollectionFile", &scxMaskEditEmptyMaskCollectionFile);
  AProduct->Add(u"scxMaskEditMaskCollectionFiles", &scxMaskEditMaskCollectionFiles);
  AProduct->Add(u"cxSSpinEditInvalidNumericValue", &cxSSpinEditInvalidNumericValue);
}

void InitializeUnit() { zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddEditStrings); }
void FinalizeUnit() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

void RegisterUnit() {
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxEditConsts", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxEditConsts
