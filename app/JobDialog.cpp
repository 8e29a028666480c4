/*
 * Gives the job dialogs their common steps: filling the settings grid, choosing an output folder
 * and adding a job to the main window's list. A job lives in two places, a record in JobTable and
 * a row in the list, tied together by the record's index in the row's last cell. A new job
 * therefore needs an index from NewJobIndex first, then AddJobRow or AddNamedJobRow to fill the
 * record and append the row, and ShowLastJob to select it. The main window is reached only through
 * IJobListHost.
 */
#include "app/JobDialog.h"

#include "app/FormFields.h"
#include "app/OutputNaming.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "app/UnitOpenDirectory.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "platform/WinShell.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

// The base class gets the items first, so they are kept even for a row that has no editor row or
// whose editor is not a combo box.
void TDialogGrid::SetRowItems(Integer row, const std::vector<String>& items) {
  TGridRows::SetRowItems(row, items);
  TcxEditorRow* r = FRows[row];
  auto* combo = r ? dynamic_cast<TcxComboBoxProperties*>(r->Properties()->EditProperties()) : nullptr;
  if (!combo) return;
  // one repaint for the whole list
  combo->BeginUpdate();
  // The guard ends the update even if adding an item throws.
  auto endUpdate = ScopeExit([&] { combo->EndUpdate(); });
  combo->Items()->Clear();
  for (const String& item : items) combo->Items()->Add(item);
}

void TDialogGrid::SetRowValue(Integer row, const String& value) {
  TGridRows::SetRowValue(row, value);
  if (TcxEditorRow* r = FRows[row]) r->Properties()->SetValue(Variant(value));
}

// The editor row's value wins because that is where the dialog's values live; the base class
// answers only for a row that has no editor row.
String TDialogGrid::RowValue(Integer row) const {
  TcxEditorRow* r = FRows[row];
  return r ? VarToStr(r->Properties()->Value()) : TGridRows::RowValue(row);
}

namespace JobDialog {

const char16_t* const ChooserTitle = u"Select Output Folder";
const char16_t* const CDROMFolderMessage = u"Output folder cannot be located in CD-ROM.";

// ARows needs room for GridRowCount pointers. The first missing row raises EComponentError and
// leaves the entries after it unset.
void FindGridRows(TForm* AForm, TcxEditorRow** ARows) {
  for (Integer i = 0; i < GridRowCount; ++i)
    ARows[i] = FormFields::Find<TcxEditorRow>(AForm, (u"Grid" + IntToStr(i)).c_str());
}

Integer RecordIndex(TListItem* ARow) {
  TStrings* cells = ARow ? ARow->SubItems() : nullptr;
  // CellOf(jcHidden) is 8 - 1 = 7, so a row needs at least eight cells to carry an index. A
  // missing row, a shorter one or a cell that is not a number gives -1.
  if (!cells || cells->Count() <= CellOf(jcHidden)) return -1;
  return StrToIntDef(cells->Strings(CellOf(jcHidden)), -1);
}

// The indexes in use are gathered from the list's rows, not from the table, so a record counts as
// held only while a row shows it.
Integer NewJobIndex(IJobListHost& AHost, String& AMessage) {
  TListItems* rows = AHost.JobList()->Items();
  std::vector<Integer> held;
  for (Integer i = 0; i < rows->Count(); ++i)
    if (rows->Item(i)->SubItems()->Count() > CellOf(jcHidden)) held.push_back(RecordIndex(rows->Item(i)));
  return JobTable::NewJobIndex(held, AMessage);
}

std::vector<String> ListedOutputs(IJobListHost& AHost) {
  TListItems* rows = AHost.JobList()->Items();
  std::vector<String> outputs;
  for (Integer i = 0; i < rows->Count(); ++i) {
    const Integer index = RecordIndex(rows->Item(i));
    // The range test keeps the -1 of a row without a record, and any index beyond the table, away
    // from JobTable::Job.
    if (index >= 0 && index < JobTableCount) outputs.push_back(JobTable::Job(index).OutputFile);
  }
  return outputs;
}

// An unknown name leaves AExtension as the caller set it. The result 0 is also the first profile's
// row, so it does not tell the two cases apart.
Integer ProfileOf(const String& AProfile, String& AExtension) {
  Integer index = ProfileTable::FindProfile(AProfile);
  if (index < 0) return 0;
  AExtension = ProfileTable::OutputExtension(index);
  return index;
}

// The texts are copied from the record, which must be complete by now. Their order has to follow
// TJobColumn from jcTask to jcHidden, because RecordIndex finds the index by position.
void AppendJobRow(IJobListHost& AHost, Integer AIndex) {
  const TJobRecord& job = JobTable::Record(AIndex);
  TStrings* cells = AHost.JobList()->Items()->Add()->SubItems();
  for (const String& text : {JobTable::KindCaption(job.Kind), job.Output, job.Source, job.Target, String(u"0%"),
                             String(u"00:00:00"), String(u"00:00:00"), IntToStr(AIndex)})
    cells->Add(text);
}

// For the picture profile the format is read from the video codec row, so the grid must already be
// filled.
String OutputOf(const String& AProfile, const IProfileGrid& AGrid) {
  return AProfile == u"Images/Pictures" ? AGrid.RowValue(grVideoCodec) : AProfile;
}

void ShowNames(IProfileGrid& AGrid, const String& ASource, const String& AOutput) {
  AGrid.SetRowItems(grSourceFile, {ASource});
  AGrid.SetRowValue(grSourceFile, ASource);
  AGrid.SetRowItems(grOutputFile, {AOutput});
  AGrid.SetRowValue(grOutputFile, AOutput);
}

// The listed outputs are collected before the new row exists, so the name is built against the
// other jobs only.
void AddJobRow(IJobListHost& AHost, Integer AIndex, TJobKind AKind, const String& AProfile, Integer AProfileIndex,
               IProfileGrid& AGrid, const String& ASource, const String& AFolderText, const String& AExtension,
               TJobDialogFields AFields) {
  const String output = OutputNaming::BuildOutputName(ASource, AFolderText, AExtension, ListedOutputs(AHost),
                                                      ProfileTable::Traits(AProfile).Thumbnail);
  AddNamedJobRow(AHost, AIndex, AKind, AProfile, AProfileIndex, AGrid, ASource, ASource, output, AFields);
}

// The order matters: the names go into the grid before SaveGridToJob reads it, and SetOutputName
// follows the save so that the given name has the last word. The row comes last because it copies
// the finished record. AFields is a copy, so setting its profile text does not reach the caller.
void AddNamedJobRow(IJobListHost& AHost, Integer AIndex, TJobKind AKind, const String& AProfile, Integer AProfileIndex,
                    IProfileGrid& AGrid, const String& ASource, const String& AGridSource, const String& AOutput,
                    TJobDialogFields AFields) {
  ShowNames(AGrid, AGridSource, AOutput);
  TJobRecord& job = JobTable::Record(AIndex);
  job.Kind = AKind;
  job.Source = ASource;
  job.Output = OutputOf(AProfile, AGrid);
  AFields.ComboBoxText = AProfile;
  JobTable::SaveGridToJob(AGrid, AIndex, AProfileIndex, &AFields);
  job.SetOutputName(AOutput);
  AppendJobRow(AHost, AIndex);
}

void ShowLastJob(IJobListHost& AHost, const String& AProfile) {
  TListView* jobs = AHost.JobList();
  TListItems* rows = jobs->Items();
  for (Integer i = 0; i < rows->Count(); ++i) rows->Item(i)->SetCaption(IntToStr(i + 1));
  // The profile is passed on before the test for an empty list, so the main window learns it
  // either way.
  AHost.SetCurrentComboOutputFormat(AProfile);
  if (rows->Count() == 0) return;
  jobs->ClearSelection();
  jobs->SetSelected(rows->Item(rows->Count() - 1));
  // The click handling works on the selected row, so it must follow the selection.
  AHost.JobListClick();
}

// The filled mark is not cleared before parsing, unlike in ChangeProfile; that is what lets rows
// already filled keep the user's choices when the dialog is shown again.
void ShowProfile(IProfileGrid& AGrid, IJobListHost* AHost, const String& AProfile) {
  ProfileGrid::ParseProfileToGrid(AGrid, AProfile);
  AGrid.SetStandardRowsFilled(true);
  if (AHost) AHost->SetCurrentComboOutputFormat(AProfile);
  ProfileGrid::SetChannelItems(AGrid, AProfile);
}

void ChangeProfile(IProfileGrid& AGrid, IJobListHost* AHost, const String& AProfile, TcxCategoryRow* AVideoRows) {
  // Clearing the mark first makes the parse replace the old values with the new profile's
  // defaults. An unknown profile leaves it cleared, so the next show fills the rows again.
  AGrid.SetStandardRowsFilled(false);
  if (AHost) AHost->SetCurrentComboOutputFormat(AProfile);
  ProfileGrid::ParseProfileToGrid(AGrid, AProfile);
  // The rows were just filled: marked so, the next show keeps what the user
  // chooses after the pick, as it keeps what was chosen before one.
  AGrid.SetStandardRowsFilled(ProfileTable::FindProfile(AProfile) >= 0);
  ProfileGrid::SetChannelItems(AGrid, AProfile);
  AVideoRows->SetVisible(!ProfileTable::Traits(AProfile).AudioOnly);
}

String ChooseOutputFolder(const String& ACurrent) {
  String folder = ACurrent.empty() ? Settings::DefaultOutputFolder() : String();
  if (!UnitOpenDirectory::OpenDirectory(ChooserTitle, String(), folder)) return String();
  if (GetDriveType(folder.c_str()) == DRIVE_CDROM) {
    Application->MessageBox(CDROMFolderMessage, Application->Title(), MB_OK | MB_ICONINFORMATION);
    return String();
  }
  return folder;
}

// Cancelling and a refused CD-ROM folder both arrive as an empty text, and then the field and the
// stored setting both stay as they were.
void ChooseOutputFolderInto(TcxTextEdit* AEdit, String& AStored) {
  const String folder = ChooseOutputFolder(AEdit->Text());
  if (folder.empty()) return;
  AEdit->SetText(folder);
  AStored = folder;
}

void ShowOutputFolder(TcxTextEdit* AEdit, const String& AFolder) {
  AEdit->SetText(AFolder.empty() ? Settings::DefaultOutputFolder() : AFolder);
}

void DeleteSelectedFiles(TcxListView* AFiles) {
  if (AFiles->SelCount() == 0) return;
  TListItems* files = AFiles->Items();
  files->BeginUpdate();
  // Going backwards keeps the indexes still to be visited valid. With rows 1 and 2 selected,
  // deleting row 1 first would move row 2 into its place and the loop would step over it.
  for (Integer i = files->Count() - 1; i >= 0; --i)
    if (files->Item(i)->Selected()) files->Delete(i);
  files->EndUpdate();
}

void ShowInformation(const String& AText) {
  Application->MessageBox(AText, u"Information", MB_OK | MB_ICONINFORMATION);
}

}  // namespace JobDialog
