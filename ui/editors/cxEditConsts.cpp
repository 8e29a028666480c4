#include "ui/editors/cxEditConsts.h"

namespace cxEditConsts {

const TcxEditResString cxSEditButtonCancel{u"Cancel"};
const TcxEditResString cxSEditButtonOK{u"OK"};
const TcxEditResString cxSEditDateConvertError{u"Could not convert to date"};
const TcxEditResString cxSEditInvalidRepositoryItem{u"The repository item is not acceptable"};
const TcxEditResString cxSEditNumericValueConvertError{u"Could not convert to numeric value"};
const TcxEditResString cxSEditPopupCircularReferencingError{u"Circular referencing is not allowed"};
const TcxEditResString cxSEditPostError{u"An error occured during posting edit value"};
const TcxEditResString cxSEditTimeConvertError{u"Could not convert to time"};
const TcxEditResString cxSEditValidateErrorText{u"Invalid input value. Use escape key to abandon changes"};
const TcxEditResString cxSEditValueOutOfBounds{u"Value out of bounds"};
const TcxEditResString cxSEditCheckBoxChecked{u"True"};
const TcxEditResString cxSEditCheckBoxGrayed{u""};
const TcxEditResString cxSEditCheckBoxUnchecked{u"False"};
const TcxEditResString cxSRadioGroupDefaultCaption{u""};
const TcxEditResString cxSTextTrue{u"True"};
const TcxEditResString cxSTextFalse{u"False"};
const TcxEditResString cxSBlobButtonOK{u"&OK"};
const TcxEditResString cxSBlobButtonCancel{u"&Cancel"};
const TcxEditResString cxSBlobButtonClose{u"&Close"};
const TcxEditResString cxSBlobMemo{u"(MEMO)"};
const TcxEditResString cxSBlobMemoEmpty{u"(memo)"};
const TcxEditResString cxSBlobPicture{u"(PICTURE)"};
const TcxEditResString cxSBlobPictureEmpty{u"(picture)"};
const TcxEditResString cxSMenuItemCaptionCut{u"Cu&t"};
const TcxEditResString cxSMenuItemCaptionCopy{u"&Copy"};
const TcxEditResString cxSMenuItemCaptionPaste{u"&Paste"};
const TcxEditResString cxSMenuItemCaptionDelete{u"&Delete"};
const TcxEditResString cxSMenuItemCaptionLoad{u"&Load..."};
const TcxEditResString cxSMenuItemCaptionSave{u"Save &As..."};
const TcxEditResString cxSDatePopupClear{u"Clear"};
const TcxEditResString cxSDatePopupNow{u"Now"};
const TcxEditResString cxSDatePopupOK{u"OK"};
const TcxEditResString cxSDatePopupToday{u"Today"};
const TcxEditResString cxSDateError{u"Invalid Date"};
const TcxEditResString scxSCalcError{u"Error"};
const TcxEditResString scxSHyperLinkPrefix{u"http://"};
const TcxEditResString scxSHyperLinkDoubleSlash{u"//"};
const TcxEditResString cxNavigatorHint_First{u"First record"};
const TcxEditResString cxNavigatorHint_Prior{u"Prior record"};
const TcxEditResString cxNavigatorHint_PriorPage{u"Prior page"};
const TcxEditResString cxNavigatorHint_Next{u"Next record"};
const TcxEditResString cxNavigatorHint_NextPage{u"Next page"};
const TcxEditResString cxNavigatorHint_Last{u"Last record"};
const TcxEditResString cxNavigatorHint_Insert{u"Insert record"};
const TcxEditResString cxNavigatorHint_Append{u"Append record"};
const TcxEditResString cxNavigatorHint_Delete{u"Delete record"};
const TcxEditResString cxNavigatorHint_Edit{u"Edit record"};
const TcxEditResString cxNavigatorHint_Post{u"Post edit"};
const TcxEditResString cxNavigatorHint_Cancel{u"Cancel edit"};
const TcxEditResString cxNavigatorHint_Refresh{u"Refresh data"};
const TcxEditResString cxNavigatorHint_SaveBookmark{u"Save Bookmark"};
const TcxEditResString cxNavigatorHint_GotoBookmark{u"Goto Bookmark"};
const TcxEditResString cxNavigatorHint_Filter{u"Filter data"};
const TcxEditResString cxNavigator_DeleteRecordQuestion{u"Delete record?"};
const TcxEditResString scxSEditRepositoryBlobItem{u"BlobEdit|Represents the BLOB editor"};
const TcxEditResString scxSEditRepositoryButtonItem{u"ButtonEdit|Represents an edit control with embedded buttons"};
const TcxEditResString scxSEditRepositoryCalcItem{u"CalcEdit|Represents an edit control with a dropdown calculator window"};
const TcxEditResString scxSEditRepositoryCheckBoxItem{u"CheckBox|Represents a check box control that allows selecting an option"};
const TcxEditResString scxSEditRepositoryComboBoxItem{u"ComboBox|Represents the combo box editor"};
const TcxEditResString scxSEditRepositoryCurrencyItem{u"CurrencyEdit|Represents an editor enabling editing currency data"};
const TcxEditResString scxSEditRepositoryDateItem{u"DateEdit|Represents an edit control with a dropdown calendar"};
const TcxEditResString scxSEditRepositoryHyperLinkItem{u"HyperLink|Represents a text editor with hyperlink functionality"};
const TcxEditResString scxSEditRepositoryImageComboBoxItem{u"ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window"};
const TcxEditResString scxSEditRepositoryImageItem{u"Image|Represents an image editor"};
const TcxEditResString scxSEditRepositoryLookupComboBoxItem{u"LookupComboBox|Represents a lookup combo box control"};
const TcxEditResString scxSEditRepositoryMaskItem{u"MaskEdit|Represents a generic masked edit control."};
const TcxEditResString scxSEditRepositoryMemoItem{u"Memo|Represents an edit control that allows editing memo data"};
const TcxEditResString scxSEditRepositoryMRUItem{u"MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window"};
const TcxEditResString scxSEditRepositoryPopupItem{u"PopupEdit|Represents an edit control with a dropdown list"};
const TcxEditResString scxSEditRepositorySpinItem{u"SpinEdit|Represents a spin editor"};
const TcxEditResString scxSEditRepositoryRadioGroupItem{u"RadioGroup|Represents a group of radio buttons"};
const TcxEditResString scxSEditRepositoryTextItem{u"TextEdit|Represents a single line text editor"};
const TcxEditResString scxSEditRepositoryTimeItem{u"TimeEdit|Represents an editor displaying time values"};
const TcxEditResString scxRegExprLine{u"Line"};
const TcxEditResString scxRegExprChar{u"Char"};
const TcxEditResString scxRegExprNotAssignedSourceStream{u"The source stream is not assigned"};
const TcxEditResString scxRegExprEmptySourceStream{u"The source stream is empty"};
const TcxEditResString scxRegExprCantUsePlusQuantifier{u"The '+' quantifier cannot be applied here"};
const TcxEditResString scxRegExprCantUseStarQuantifier{u"The '*' quantifier cannot be applied here"};
const TcxEditResString scxRegExprCantCreateEmptyAlt{u"The alternative should not be empty"};
const TcxEditResString scxRegExprCantCreateEmptyBlock{u"The block should not be empty"};
const TcxEditResString scxRegExprIllegalSymbol{u"Illegal '%s'"};
const TcxEditResString scxRegExprIllegalQuantifier{u"Illegal quantifier '%s'"};
const TcxEditResString scxRegExprNotSupportQuantifier{u"The parameter quantifiers are not supported"};
const TcxEditResString scxRegExprIllegalIntegerValue{u"Illegal integer value"};
const TcxEditResString scxRegExprTooBigReferenceNumber{u"Too big reference number"};
const TcxEditResString scxRegExprCantCreateEmptyEnum{u"Can't create empty enumeration"};
const TcxEditResString scxRegExprSubrangeOrder{u"The starting character of the subrange must be less than the finishing one"};
const TcxEditResString scxRegExprHexNumberExpected0{u"Hexadecimal number expected"};
const TcxEditResString scxRegExprHexNumberExpected{u"Hexadecimal number expected but '%s' found"};
const TcxEditResString scxRegExprMissing{u"Missing '%s'"};
const TcxEditResString scxRegExprUnnecessary{u"Unnecessary '%s'"};
const TcxEditResString scxRegExprIncorrectSpace{u"The space character is not allowed after '\\'"};
const TcxEditResString scxRegExprNotCompiled{u"Regular expression is not compiled"};
const TcxEditResString scxRegExprIncorrectParameterQuantifier{u"Incorrect parameter quantifier"};
const TcxEditResString scxRegExprCantUseParameterQuantifier{u"The parameter quantifier cannot be applied here"};
const TcxEditResString scxMaskEditRegExprError{u"Regular expression errors:"};
const TcxEditResString scxMaskEditInvalidEditValue{u"The edit value is invalid"};
const TcxEditResString scxMaskEditNoMask{u"None"};
const TcxEditResString scxMaskEditIllegalFileFormat{u"Illegal file format"};
const TcxEditResString scxMaskEditEmptyMaskCollectionFile{u"The mask collection file is empty"};
const TcxEditResString scxMaskEditMaskCollectionFiles{u"Mask collection files"};
const TcxEditResString cxSSpinEditInvalidNumericValue{u"Invalid numeric value"};

const char16_t* const ProductName = u"Quenvar Editors";

namespace {
const TEntry kEntries[] = {
    {u"cxSEditButtonCancel", &cxSEditButtonCancel},
    {u"cxSEditButtonOK", &cxSEditButtonOK},
    {u"cxSEditDateConvertError", &cxSEditDateConvertError},
    {u"cxSEditInvalidRepositoryItem", &cxSEditInvalidRepositoryItem},
    {u"cxSEditNumericValueConvertError", &cxSEditNumericValueConvertError},
    {u"cxSEditPopupCircularReferencingError", &cxSEditPopupCircularReferencingError},
    {u"cxSEditPostError", &cxSEditPostError},
    {u"cxSEditTimeConvertError", &cxSEditTimeConvertError},
    {u"cxSEditValidateErrorText", &cxSEditValidateErrorText},
    {u"cxSEditValueOutOfBounds", &cxSEditValueOutOfBounds},
    {u"cxSEditCheckBoxChecked", &cxSEditCheckBoxChecked},
    {u"cxSEditCheckBoxGrayed", &cxSEditCheckBoxGrayed},
    {u"cxSEditCheckBoxUnchecked", &cxSEditCheckBoxUnchecked},
    {u"cxSRadioGroupDefaultCaption", &cxSRadioGroupDefaultCaption},
    {u"cxSTextTrue", &cxSTextTrue},
    {u"cxSTextFalse", &cxSTextFalse},
    {u"cxSBlobButtonOK", &cxSBlobButtonOK},
    {u"cxSBlobButtonCancel", &cxSBlobButtonCancel},
    {u"cxSBlobButtonClose", &cxSBlobButtonClose},
    {u"cxSBlobMemo", &cxSBlobMemo},
    {u"cxSBlobMemoEmpty", &cxSBlobMemoEmpty},
    {u"cxSBlobPicture", &cxSBlobPicture},
    {u"cxSBlobPictureEmpty", &cxSBlobPictureEmpty},
    {u"cxSMenuItemCaptionCut", &cxSMenuItemCaptionCut},
    {u"cxSMenuItemCaptionCopy", &cxSMenuItemCaptionCopy},
    {u"cxSMenuItemCaptionPaste", &cxSMenuItemCaptionPaste},
    {u"cxSMenuItemCaptionDelete", &cxSMenuItemCaptionDelete},
    {u"cxSMenuItemCaptionLoad", &cxSMenuItemCaptionLoad},
    {u"cxSMenuItemCaptionSave", &cxSMenuItemCaptionSave},
    {u"cxSDatePopupClear", &cxSDatePopupClear},
    {u"cxSDatePopupNow", &cxSDatePopupNow},
    {u"cxSDatePopupOK", &cxSDatePopupOK},
    {u"cxSDatePopupToday", &cxSDatePopupToday},
    {u"cxSDateError", &cxSDateError},
    {u"scxSCalcError", &scxSCalcError},
    {u"scxSHyperLinkPrefix", &scxSHyperLinkPrefix},
    {u"scxSHyperLinkDoubleSlash", &scxSHyperLinkDoubleSlash},
    {u"cxNavigatorHint_First", &cxNavigatorHint_First},
    {u"cxNavigatorHint_Prior", &cxNavigatorHint_Prior},
    {u"cxNavigatorHint_PriorPage", &cxNavigatorHint_PriorPage},
    {u"cxNavigatorHint_Next", &cxNavigatorHint_Next},
    {u"cxNavigatorHint_NextPage", &cxNavigatorHint_NextPage},
    {u"cxNavigatorHint_Last", &cxNavigatorHint_Last},
    {u"cxNavigatorHint_Insert", &cxNavigatorHint_Insert},
    {u"cxNavigatorHint_Append", &cxNavigatorHint_Append},
    {u"cxNavigatorHint_Delete", &cxNavigatorHint_Delete},
    {u"cxNavigatorHint_Edit", &cxNavigatorHint_Edit},
    {u"cxNavigatorHint_Post", &cxNavigatorHint_Post},
    {u"cxNavigatorHint_Cancel", &cxNavigatorHint_Cancel},
    {u"cxNavigatorHint_Refresh", &cxNavigatorHint_Refresh},
    {u"cxNavigatorHint_SaveBookmark", &cxNavigatorHint_SaveBookmark},
    {u"cxNavigatorHint_GotoBookmark", &cxNavigatorHint_GotoBookmark},
    {u"cxNavigatorHint_Filter", &cxNavigatorHint_Filter},
    {u"cxNavigator_DeleteRecordQuestion", &cxNavigator_DeleteRecordQuestion},
    {u"scxSEditRepositoryBlobItem", &scxSEditRepositoryBlobItem},
    {u"scxSEditRepositoryButtonItem", &scxSEditRepositoryButtonItem},
    {u"scxSEditRepositoryCalcItem", &scxSEditRepositoryCalcItem},
    {u"scxSEditRepositoryCheckBoxItem", &scxSEditRepositoryCheckBoxItem},
    {u"scxSEditRepositoryComboBoxItem", &scxSEditRepositoryComboBoxItem},
    {u"scxSEditRepositoryCurrencyItem", &scxSEditRepositoryCurrencyItem},
    {u"scxSEditRepositoryDateItem", &scxSEditRepositoryDateItem},
    {u"scxSEditRepositoryHyperLinkItem", &scxSEditRepositoryHyperLinkItem},
    {u"scxSEditRepositoryImageComboBoxItem", &scxSEditRepositoryImageComboBoxItem},
    {u"scxSEditRepositoryImageItem", &scxSEditRepositoryImageItem},
    {u"scxSEditRepositoryLookupComboBoxItem", &scxSEditRepositoryLookupComboBoxItem},
    {u"scxSEditRepositoryMaskItem", &scxSEditRepositoryMaskItem},
    {u"scxSEditRepositoryMemoItem", &scxSEditRepositoryMemoItem},
    {u"scxSEditRepositoryMRUItem", &scxSEditRepositoryMRUItem},
    {u"scxSEditRepositoryPopupItem", &scxSEditRepositoryPopupItem},
    {u"scxSEditRepositorySpinItem", &scxSEditRepositorySpinItem},
    {u"scxSEditRepositoryRadioGroupItem", &scxSEditRepositoryRadioGroupItem},
    {u"scxSEditRepositoryTextItem", &scxSEditRepositoryTextItem},
    {u"scxSEditRepositoryTimeItem", &scxSEditRepositoryTimeItem},
    {u"scxRegExprLine", &scxRegExprLine},
    {u"scxRegExprChar", &scxRegExprChar},
    {u"scxRegExprNotAssignedSourceStream", &scxRegExprNotAssignedSourceStream},
    {u"scxRegExprEmptySourceStream", &scxRegExprEmptySourceStream},
    {u"scxRegExprCantUsePlusQuantifier", &scxRegExprCantUsePlusQuantifier},
    {u"scxRegExprCantUseStarQuantifier", &scxRegExprCantUseStarQuantifier},
    {u"scxRegExprCantCreateEmptyAlt", &scxRegExprCantCreateEmptyAlt},
    {u"scxRegExprCantCreateEmptyBlock", &scxRegExprCantCreateEmptyBlock},
    {u"scxRegExprIllegalSymbol", &scxRegExprIllegalSymbol},
    {u"scxRegExprIllegalQuantifier", &scxRegExprIllegalQuantifier},
    {u"scxRegExprNotSupportQuantifier", &scxRegExprNotSupportQuantifier},
    {u"scxRegExprIllegalIntegerValue", &scxRegExprIllegalIntegerValue},
    {u"scxRegExprTooBigReferenceNumber", &scxRegExprTooBigReferenceNumber},
    {u"scxRegExprCantCreateEmptyEnum", &scxRegExprCantCreateEmptyEnum},
    {u"scxRegExprSubrangeOrder", &scxRegExprSubrangeOrder},
    {u"scxRegExprHexNumberExpected0", &scxRegExprHexNumberExpected0},
    {u"scxRegExprHexNumberExpected", &scxRegExprHexNumberExpected},
    {u"scxRegExprMissing", &scxRegExprMissing},
    {u"scxRegExprUnnecessary", &scxRegExprUnnecessary},
    {u"scxRegExprIncorrectSpace", &scxRegExprIncorrectSpace},
    {u"scxRegExprNotCompiled", &scxRegExprNotCompiled},
    {u"scxRegExprIncorrectParameterQuantifier", &scxRegExprIncorrectParameterQuantifier},
    {u"scxRegExprCantUseParameterQuantifier", &scxRegExprCantUseParameterQuantifier},
    {u"scxMaskEditRegExprError", &scxMaskEditRegExprError},
    {u"scxMaskEditInvalidEditValue", &scxMaskEditInvalidEditValue},
    {u"scxMaskEditNoMask", &scxMaskEditNoMask},
    {u"scxMaskEditIllegalFileFormat", &scxMaskEditIllegalFileFormat},
    {u"scxMaskEditEmptyMaskCollectionFile", &scxMaskEditEmptyMaskCollectionFile},
    {u"scxMaskEditMaskCollectionFiles", &scxMaskEditMaskCollectionFiles},
    {u"cxSSpinEditInvalidNumericValue", &cxSSpinEditInvalidNumericValue},
};
}  // namespace

const TEntry* Entries() { return kEntries; }
String ResolveString(const TcxEditResString& resString) { return resString.Text; }

Integer EntryCount() { return static_cast<Integer>(sizeof(kEntries) / sizeof(kEntries[0])); }

}  // namespace cxEditConsts
