#pragma once
// What the job dialogs share: their settings grid and the
// appending of their job to the main window's list.
#include <vector>

#include "app/JobTable.h"
#include "app/ProfileGrid.h"

class TListItem;
class TListView;
class TcxCategoryRow;
class TcxEditorRow;
class TcxListView;
class TcxTextEdit;
class TForm;

// The job list's columns: the row number, then the row's cells.
enum TJobColumn : Integer {
  jcNo = 0,
  jcTask,
  jcOutput,
  jcSource,
  jcTarget,
  jcProgress,
  jcRemaining,
  jcElapsed,
  jcHidden
};

// What the job dialogs need of the main window, handed to them as the
// program starts.
class IJobListHost {
 public:
  virtual ~IJobListHost() = default;
  virtual TListView* JobList() = 0;
  // The profile name the main window fills its grid from.
  virtual void SetCurrentComboOutputFormat(const String& AName) = 0;
  // The main window's handling of a click on the selected row: its grid
  // shows that job.
  virtual void JobListClick() = 0;
};

// A dialog's grid: values live in the grid's rows, item lists in the rows'
// combo boxes (and beside them, for the rules that read them back).
class TDialogGrid : public TGridRows {
 public:
  // Rows holds the dialog's GridRowCount editor rows, in row order.
  explicit TDialogGrid(TcxEditorRow* const* ARows) : TGridRows(false), FRows(ARows) {}
  void SetRowItems(Integer row, const std::vector<String>& items) override;
  void SetRowValue(Integer row, const String& value) override;
  String RowValue(Integer row) const override;

 private:
  TcxEditorRow* const* FRows;
};

namespace JobDialog {

// The output-folder chooser's title, and its refusal of a folder on a CD-ROM.
extern const char16_t* const ChooserTitle;
extern const char16_t* const CDROMFolderMessage;

// A column's index among a row's cells (its sub-items); the row number is
// the row's caption.
constexpr Integer CellOf(TJobColumn AColumn) { return AColumn - 1; }

// Finds the dialog's editor rows "Grid0" .. "Grid22".
void FindGridRows(TForm* AForm, TcxEditorRow** ARows);

// The record index a new job of the list gets; -1 with message when the
// job table is full.
Integer NewJobIndex(IJobListHost& AHost, String& AMessage);

// The output names of the jobs in the list, by their records.
std::vector<String> ListedOutputs(IJobListHost& AHost);

// The profile's row (0 when the name is none) and the extension of its
// outputs: the output format in lower case, "mpg" for the disc profiles.
Integer ProfileOf(const String& AProfile, String& AExtension);

// The job record a row shows (its hidden cell); -1 for a row without one.
Integer RecordIndex(TListItem* ARow);

// Appends the row that shows the job's record: its task, output, source and
// target, no progress yet, and the record's index in the hidden cell.
void AppendJobRow(IJobListHost& AHost, Integer AIndex);

// The output format a profile's jobs show: the picture format ("BMP",
// "JPEG") of the picture profile, else the profile's name.
String OutputOf(const String& AProfile, const IProfileGrid& AGrid);

// Shows a job's names in a dialog's grid: the source as the only item and
// value of "Source File", the output name as those of "Output File".
void ShowNames(IProfileGrid& AGrid, const String& ASource, const String& AOutput);

// Makes the job's record with the output name given, shows the names in the
// grid (gridSource as the source there) and appends the job's row.
void AddNamedJobRow(IJobListHost& AHost, Integer AIndex, TJobKind AKind, const String& AProfile, Integer AProfileIndex,
                    IProfileGrid& AGrid, const String& ASource, const String& AGridSource, const String& AOutput,
                    TJobDialogFields AFields);

// Makes the job's record, its output name built from the source (and shown
// in the grid), and appends its row.
void AddJobRow(IJobListHost& AHost, Integer AIndex, TJobKind AKind, const String& AProfile, Integer AProfileIndex,
               IProfileGrid& AGrid, const String& ASource, const String& AFolderText, const String& AExtension,
               TJobDialogFields AFields);

// Renumbers the rows, selects the last one and lets the main window show it.
void ShowLastJob(IJobListHost& AHost, const String& AProfile);

// Fills the grid from the dialog's profile as the dialog is shown and tells
// the main window (when there is one) which profile it is.
void ShowProfile(IProfileGrid& AGrid, IJobListHost* AHost, const String& AProfile);

// Refills the grid from a newly picked profile; the rows then hold its
// defaults and what the user picks next is kept when the dialog is shown
// again. The video rows hide for a profile without pictures.
void ChangeProfile(IProfileGrid& AGrid, IJobListHost* AHost, const String& AProfile, TcxCategoryRow* AVideoRows);

// The output-folder chooser of the dialogs: the chosen folder, or empty when
// the user cancelled or picked one on a CD-ROM (refused with its message).
String ChooseOutputFolder(const String& ACurrent);

// Lets the user choose the folder of the output-folder field; a chosen one
// goes into the field and into the dialog's stored setting.
void ChooseOutputFolderInto(TcxTextEdit* AEdit, String& AStored);

// Shows a stored folder in the output-folder field, the default one when
// none is stored.
void ShowOutputFolder(TcxTextEdit* AEdit, const String& AFolder);

// Removes the selected rows of a dialog's file list. The list is read-only
// (no caption editing), which its own DeleteSelected honours; the rows go
// through the items instead.
void DeleteSelectedFiles(TcxListView* AFiles);

void ShowInformation(const String& AText);

}  // namespace JobDialog
