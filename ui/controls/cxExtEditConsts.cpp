// The extended editors' texts and their registration.

#include "ui/controls/cxExtEditConsts.h"

#include "core/Units.h"
#include "ui/foundation/cxLibraryStrs.h"

const TResStringRec scxSEditRepositoryColorComboBoxItem = {u"ColorComboBox |Represents a editor with color functionality"};
const TResStringRec scxSEditRepositoryFontNameComboBoxItem = {u"FontNameComboBox |Represents a editor with font functionality"};
const TResStringRec scxSEditRepositoryLabelItem = {u"Label|Represents a Label"};
const TResStringRec scxSEditRepositoryProgressBarItem = {u"ProgressBar|Represents a ProgressBar"};
const TResStringRec scxSEditRepositoryTrackBarItem = {u"TrackBar|Represents a TrackBar"};
const TResStringRec scxSEditRepositorySpinButtonItem = {u"SpinButton|Represents a SpinButton"};
const TResStringRec scxSEditRepositoryCheckComboBox = {u"CheckComboBox|Represents a CheckComboBox"};
const TResStringRec scxSEditRepositoryShellComboBoxItem = {u"ShellComboBox|Represents a combo box with a dropdown shell tree view"};
const TResStringRec scxSEditRepositoryCheckGroupItem = {u"CheckGroup|Represents a group of check boxes"};
const TResStringRec scxUDAssociated = {u" is already associated with "};
const TResStringRec scxHotZoneStyleMediaPlayer9 = {u"MediaPlayer9"};
const TResStringRec scxHotZoneStyleMediaPlayer8 = {u"MediaPlayer8"};
const TResStringRec scxHotZoneStyleXPTaskBar = {u"XPTaskBar"};
const TResStringRec scxHotZoneStyleSimple = {u"Simple"};
const TResStringRec scxLoadingFonts = {u"Loading ..."};
const TResStringRec cxSEditCheckGroupCaptionStateDelimiter = {u": "};
const TResStringRec cxSEditCheckGroupFilterColumnSeparator = {u"; "};
const TResStringRec cxSEditCheckGroupChecked = {u"Checked"};
const TResStringRec cxSEditCheckGroupGrayed = {u"Grayed"};
const TResStringRec cxSEditCheckGroupUnchecked = {u"Unchecked"};
const TResStringRec cxSCheckComboBoxStatesItemsPropertyDlgCaption = {u"cxCheckComboBox - CheckStates editor"};
const TResStringRec cxSCheckControlIncorrectItemCount = {u"The\u00A0number of items cannot be greater than 64, if the EditValueFormat is cvfInteger"};
const TResStringRec cxSCheckGroupStatesItemsPropertyDlgCaption = {u"cxCheckGroup - CheckStates editor"};
const TResStringRec cxSCheckComboBoxEmptySelectionText = {u"None selected"};
const TResStringRec cxSColorComboBoxDefaultDescription = {u"Color not selected"};
const TResStringRec cxSEditRichEditLibraryError = {u"Cannot load a RichEdit library"};
const TResStringRec cxSEditRichEditLineInsertionError = {u"RichEdit line insertion error"};
const TResStringRec cxSEditRichEditLoadFail = {u"Failed to Load Stream"};
const TResStringRec cxSEditRichEditSaveFail = {u"Failed to Save Stream"};
const TResStringRec cxSEditRichEditSelectionSaveFail = {u"Failed to selection Save Stream"};
const TResStringRec cxSEditRichEditOleInterfaceFail = {u"RichEdit: failed to get IRichEditOle interface"};
const TResStringRec cxSEditRichEditCallBackFail = {u"RichEdit: failed to set callback"};
const TResStringRec cxSEditRichEditLinkFail = {u"RichEdit: cannot link to an invalid source"};
const TResStringRec scxSEditRepositoryRichEditItem = {u"RichEdit|RichEdit control"};
const TResStringRec cxSEditRichEditUndoCaption = {u"&Undo"};
const TResStringRec cxSEditRichEditRedoCaption = {u"&Redo"};
const TResStringRec cxSEditRichEditCutCaption = {u"Cu&t"};
const TResStringRec cxSEditRichEditCopyCaption = {u"&Copy"};
const TResStringRec cxSEditRichEditPasteCaption = {u"&Paste"};
const TResStringRec cxSEditRichEditDeleteCaption = {u"&Delete"};
const TResStringRec cxSEditRichEditSelectAllCaption = {u"Select &All"};

namespace cxExtEditConsts {

const char16_t* const ProductName = u"Quenvar Extended Editors";

String ResolveString(const TResStringRec& AResString) { return ResolveResourceString(&AResString); }

void AddResourceStrings(TzqProductResourceStrings* AProduct) {
  AProduct->Add(u"scxSEditRepositoryColorComboBoxItem", &scxSEditRepositoryColorComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryFontNameComboBoxItem", &scxSEditRepositoryFontNameComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryLabelItem", &scxSEditRepositoryLabelItem);
  AProduct->Add(u"scxSEditRepositoryProgressBarItem", &scxSEditRepositoryProgressBarItem);
  AProduct->Add(u"scxSEditRepositoryTrackBarItem", &scxSEditRepositoryTrackBarItem);
  AProduct->Add(u"scxSEditRepositorySpinButtonItem", &scxSEditRepositorySpinButtonItem);
  AProduct->Add(u"scxSEditRepositoryCheckComboBox", &scxSEditRepositoryCheckComboBox);
  AProduct->Add(u"scxSEditRepositoryShellComboBoxItem", &scxSEditRepositoryShellComboBoxItem);
  AProduct->Add(u"scxSEditRepositoryCheckGroupItem", &scxSEditRepositoryCheckGroupItem);
  AProduct->Add(u"scxUDAssociated", &scxUDAssociated);
  AProduct->Add(u"scxHotZoneStyleMediaPlayer9", &scxHotZoneStyleMediaPlayer9);
  AProduct->Add(u"scxHotZoneStyleMediaPlayer8", &scxHotZoneStyleMediaPlayer8);
  AProduct->Add(u"scxHotZoneStyleXPTaskBar", &scxHotZoneStyleXPTaskBar);
  AProduct->Add(u"scxHotZoneStyleSimple", &scxHotZoneStyleSimple);
  AProduct->Add(u"scxLoadingFonts", &scxLoadingFonts);
  AProduct->Add(u"cxSEditCheckGroupCaptionStateDelimiter", &cxSEditCheckGroupCaptionStateDelimiter);
  AProduct->Add(u"cxSEditCheckGroupFilterColumnSeparator", &cxSEditCheckGroupFilterColumnSeparator);
  AProduct->Add(u"cxSEditCheckGroupChecked", &cxSEditCheckGroupChecked);
  AProduct->Add(u"cxSEditCheckGroupGrayed", &cxSEditCheckGroupGrayed);
  AProduct->Add(u"cxSEditCheckGroupUnchecked", &cxSEditCheckGroupUnchecked);
  AProduct->Add(u"cxSCheckComboBoxStatesItemsPropertyDlgCaption", &cxSCheckComboBoxStatesItemsPropertyDlgCaption);
  AProduct->Add(u"cxSCheckControlIncorrectItemCount", &cxSCheckControlIncorrectItemCount);
  AProduct->Add(u"cxSCheckGroupStatesItemsPropertyDlgCaption", &cxSCheckGroupStatesItemsPropertyDlgCaption);
  AProduct->Add(u"cxSCheckComboBoxEmptySelectionText", &cxSCheckComboBoxEmptySelectionText);
  AProduct->Add(u"cxSColorComboBoxDefaultDescription", &cxSColorComboBoxDefaultDescription);
  AProduct->Add(u"cxSEditRichEditLibraryError", &cxSEditRichEditLibraryError);
  AProduct->Add(u"cxSEditRichEditLineInsertionError", &cxSEditRichEditLineInsertionError);
  AProduct->Add(u"cxSEditRichEditLoadFail", &cxSEditRichEditLoadFail);
  AProduct->Add(u"cxSEditRichEditSaveFail", &cxSEditRichEditSaveFail);
  AProduct->Add(u"cxSEditRichEditSelectionSaveFail", &cxSEditRichEditSelectionSaveFail);
  AProduct->Add(u"cxSEditRichEditOleInterfaceFail", &cxSEditRichEditOleInterfaceFail);
  AProduct->Add(u"cxSEditRichEditCallBackFail", &cxSEditRichEditCallBackFail);
  AProduct->Add(u"cxSEditRichEditLinkFail", &cxSEditRichEditLinkFail);
  AProduct->Add(u"scxSEditRepositoryRichEditItem", &scxSEditRepositoryRichEditItem);
  AProduct->Add(u"cxSEditRichEditUndoCaption", &cxSEditRichEditUndoCaption);
  AProduct->Add(u"cxSEditRichEditRedoCaption", &cxSEditRichEditRedoCaption);
  AProduct->Add(u"cxSEditRichEditCutCaption", &cxSEditRichEditCutCaption);
  AProduct->Add(u"cxSEditRichEditCopyCaption", &cxSEditRichEditCopyCaption);
  AProduct->Add(u"cxSEditRichEditPasteCaption", &cxSEditRichEditPasteCaption);
  AProduct->Add(u"cxSEditRichEditDeleteCaption", &cxSEditRichEditDeleteCaption);
  AProduct->Add(u"cxSEditRichEditSelectAllCaption", &cxSEditRichEditSelectAllCaption);
}

namespace {

void InitializeExtEditConsts() {
  zqCore::GetResourceStringsRepository()->RegisterProduct(ProductName, &AddResourceStrings);
}

void FinalizeExtEditConsts() { zqCore::GetResourceStringsRepository()->UnRegisterProduct(ProductName); }

}  // namespace

void RegisterUnit() {
  cxLibraryStrs::RegisterUnit();
  ::RegisterUnit(u"cxExtEditConsts", &InitializeExtEditConsts, &FinalizeExtEditConsts);
}

}  // namespace cxExtEditConsts
