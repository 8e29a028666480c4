#pragma once
// The editors' translatable texts: each a named resource string with its
// default English text, registered as one product with the resource-string
// repository while the library is loaded.

#include "core/Types.h"

// A resource string: its default text, which the resolver may replace by a
// registered translation.
struct TcxEditResString {
  const char16_t* Text;
};

namespace cxEditConsts {

extern const TcxEditResString cxSEditButtonCancel;
extern const TcxEditResString cxSEditButtonOK;
extern const TcxEditResString cxSEditDateConvertError;
extern const TcxEditResString cxSEditInvalidRepositoryItem;
extern const TcxEditResString cxSEditNumericValueConvertError;
extern const TcxEditResString cxSEditPopupCircularReferencingError;
extern const TcxEditResString cxSEditPostError;
extern const TcxEditResString cxSEditTimeConvertError;
extern const TcxEditResString cxSEditValidateErrorText;
extern const TcxEditResString cxSEditValueOutOfBounds;
extern const TcxEditResString cxSEditCheckBoxChecked;
extern const TcxEditResString cxSEditCheckBoxGrayed;
extern const TcxEditResString cxSEditCheckBoxUnchecked;
extern const TcxEditResString cxSRadioGroupDefaultCaption;
extern const TcxEditResString cxSTextTrue;
extern const TcxEditResString cxSTextFalse;
extern const TcxEditResString cxSBlobButtonOK;
extern const TcxEditResString cxSBlobButtonCancel;
extern const TcxEditResString cxSBlobButtonClose;
extern const TcxEditResString cxSBlobMemo;
extern const TcxEditResString cxSBlobMemoEmpty;
extern const TcxEditResString cxSBlobPicture;
extern const TcxEditResString cxSBlobPictureEmpty;
extern const TcxEditResString cxSMenuItemCaptionCut;
extern const TcxEditResString cxSMenuItemCaptionCopy;
extern const TcxEditResString cxSMenuItemCaptionPaste;
extern const TcxEditResString cxSMenuItemCaptionDelete;
extern const TcxEditResString cxSMenuItemCaptionLoad;
extern const TcxEditResString cxSMenuItemCaptionSave;
extern const TcxEditResString cxSDatePopupClear;
extern const TcxEditResString cxSDatePopupNow;
extern const TcxEditResString cxSDatePopupOK;
extern const TcxEditResString cxSDatePopupToday;
extern const TcxEditResString cxSDateError;
extern const TcxEditResString scxSCalcError;
extern const TcxEditResString scxSHyperLinkPrefix;
extern const TcxEditResString scxSHyperLinkDoubleSlash;
extern const TcxEditResString cxNavigatorHint_First;
extern const TcxEditResString cxNavigatorHint_Prior;
extern const TcxEditResString cxNavigatorHint_PriorPage;
extern const TcxEditResString cxNavigatorHint_Next;
extern const TcxEditResString cxNavigatorHint_NextPage;
extern const TcxEditResString cxNavigatorHint_Last;
extern const TcxEditResString cxNavigatorHint_Insert;
extern const TcxEditResString cxNavigatorHint_Append;
extern const TcxEditResString cxNavigatorHint_Delete;
extern const TcxEditResString cxNavigatorHint_Edit;
extern const TcxEditResString cxNavigatorHint_Post;
extern const TcxEditResString cxNavigatorHint_Cancel;
extern const TcxEditResString cxNavigatorHint_Refresh;
extern const TcxEditResString cxNavigatorHint_SaveBookmark;
extern const TcxEditResString cxNavigatorHint_GotoBookmark;
extern const TcxEditResString cxNavigatorHint_Filter;
extern const TcxEditResString cxNavigator_DeleteRecordQuestion;
extern const TcxEditResString scxSEditRepositoryBlobItem;
extern const TcxEditResString scxSEditRepositoryButtonItem;
extern const TcxEditResString scxSEditRepositoryCalcItem;
extern const TcxEditResString scxSEditRepositoryCheckBoxItem;
extern const TcxEditResString scxSEditRepositoryComboBoxItem;
extern const TcxEditResString scxSEditRepositoryCurrencyItem;
extern const TcxEditResString scxSEditRepositoryDateItem;
extern const TcxEditResString scxSEditRepositoryHyperLinkItem;
extern const TcxEditResString scxSEditRepositoryImageComboBoxItem;
extern const TcxEditResString scxSEditRepositoryImageItem;
extern const TcxEditResString scxSEditRepositoryLookupComboBoxItem;
extern const TcxEditResString scxSEditRepositoryMaskItem;
extern const TcxEditResString scxSEditRepositoryMemoItem;
extern const TcxEditResString scxSEditRepositoryMRUItem;
extern const TcxEditResString scxSEditRepositoryPopupItem;
extern const TcxEditResString scxSEditRepositorySpinItem;
extern const TcxEditResString scxSEditRepositoryRadioGroupItem;
extern const TcxEditResString scxSEditRepositoryTextItem;
extern const TcxEditResString scxSEditRepositoryTimeItem;
extern const TcxEditResString scxRegExprLine;
extern const TcxEditResString scxRegExprChar;
extern const TcxEditResString scxRegExprNotAssignedSourceStream;
extern const TcxEditResString scxRegExprEmptySourceStream;
extern const TcxEditResString scxRegExprCantUsePlusQuantifier;
extern const TcxEditResString scxRegExprCantUseStarQuantifier;
extern const TcxEditResString scxRegExprCantCreateEmptyAlt;
extern const TcxEditResString scxRegExprCantCreateEmptyBlock;
extern const TcxEditResString scxRegExprIllegalSymbol;
extern const TcxEditResString scxRegExprIllegalQuantifier;
extern const TcxEditResString scxRegExprNotSupportQuantifier;
extern const TcxEditResString scxRegExprIllegalIntegerValue;
extern const TcxEditResString scxRegExprTooBigReferenceNumber;
extern const TcxEditResString scxRegExprCantCreateEmptyEnum;
extern const TcxEditResString scxRegExprSubrangeOrder;
extern const TcxEditResString scxRegExprHexNumberExpected0;
extern const TcxEditResString scxRegExprHexNumberExpected;
extern const TcxEditResString scxRegExprMissing;
extern const TcxEditResString scxRegExprUnnecessary;
extern const TcxEditResString scxRegExprIncorrectSpace;
extern const TcxEditResString scxRegExprNotCompiled;
extern const TcxEditResString scxRegExprIncorrectParameterQuantifier;
extern const TcxEditResString scxRegExprCantUseParameterQuantifier;
extern const TcxEditResString scxMaskEditRegExprError;
extern const TcxEditResString scxMaskEditInvalidEditValue;
extern const TcxEditResString scxMaskEditNoMask;
extern const TcxEditResString scxMaskEditIllegalFileFormat;
extern const TcxEditResString scxMaskEditEmptyMaskCollectionFile;
extern const TcxEditResString scxMaskEditMaskCollectionFiles;
extern const TcxEditResString cxSSpinEditInvalidNumericValue;

// The text of one of these strings as the library resolves it.
String ResolveString(const TcxEditResString& resString);

// The editors' product name in the resource-string repository.
extern const char16_t* const ProductName;

// The entries in their registration order.
struct TEntry {
  const char16_t* Name;
  const TcxEditResString* ResString;
};
const TEntry* Entries();
Integer EntryCount();

}  // namespace cxEditConsts
