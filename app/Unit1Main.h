#pragma once
// The main window: the job list, the settings grid of the selected job, the
// player panel, the menu bar and toolbar, and the queue that runs the jobs
// one after another through the encoder, driven by a batch timer and a job
// clock.
#include <map>
#include <memory>

#include "app/JobStarter.h"
#include "app/ProfileGrid.h"
#include "app/TrackBarScale.h"
#include "app/JobDialog.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "ui/bars/zqBarManager.h"
#include "ui/foundation/cxImageList.h"

class TALProgressBar;
class TBMDExecuteThread;
class TBMDThread;
class TFFEncoder;
class TFrameOutputAdapter;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTimer;
class TLiveFilterValues;
class TZAZuzoru;
class TcxButton;
class TcxCategoryRow;
class TcxEditorRow;
class TcxVerticalGrid;
class TzqBar;
class TzqBarButton;
class TzqBarLargeButton;
class TzqBarSubItem;
class TzqSkinController;
struct ListviewItemsInfo;
struct TDVDAuthoringResult;
struct TPreviewInfo;
struct TProgressInfo;
struct TTerminateInfo;

namespace Unit1Main {
// A batch is running: commands answer with the busy message.
extern bool BatchRunning;
// The DVD job of the batch is being authored.
extern bool AuthoringRunning;
// Job record of the row last clicked.
extern Integer SelectedJobIndex;
// Tag of the grid row last focused by a click.
extern Integer FocusedGridRowTag;

extern const char16_t* const BusyMessage;
extern const char16_t* const AuthoringMessage;
// The wait window's text while the ripper scans a disc.
extern const char16_t* const ScanningMessage;
// What a signal that ends the session does (see EndSignals): the main
// window closes as at a logout.
void CloseOnSignal(int ASignal);
}  // namespace Unit1Main

class TForm1 : public TForm, public IJobListHost {
  QV_CLASS(TForm1, TForm)
 public:
  using TForm::TForm;
  ~TForm1() override;

  TzqBarManager* zqBarManager1 = nullptr;
  TzqSkinController* zqSkinController1 = nullptr;
  TcxImageList* cxImageList1 = nullptr;
  TzqBarSubItem* FileMenu = nullptr;
  TzqBarSubItem* TaskMenu = nullptr;
  TzqBarSubItem* HelpMenu = nullptr;
  TzqBarButton* SettingsEntry = nullptr;
  TzqBarButton* ExitEntry = nullptr;
  TzqBarButton* ConvertVideoEntry = nullptr;
  TzqBarButton* SplitVideoEntry = nullptr;
  TzqBarButton* JoinVideoEntry = nullptr;
  TzqBarButton* RipDVDEntry = nullptr;
  TzqBarButton* OpenHelpFileEntry = nullptr;
  TzqBarButton* VisitWebsiteEntry = nullptr;
  TzqBarButton* ContactSupportEntry = nullptr;
  TzqBarButton* AboutEntry = nullptr;
  TListView* ListView1 = nullptr;
  TPopupMenu* ListviewPopupMenu = nullptr;
  TPanel* Panel1 = nullptr;
  TcxVerticalGrid* cxVerticalGrid1 = nullptr;
  TcxCategoryRow* GridVideoCategory = nullptr;
  TcxCategoryRow* GridAudioCategory = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TALProgressBar* ProgressBar1 = nullptr;
  TFFEncoder* FFEncoder = nullptr;
  TZAZuzoru* Player = nullptr;
  TFrameOutputAdapter* FOA = nullptr;
  TBMDThread* BMDThread1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  // The player panel.
  TPanel* Panel7 = nullptr;
  TPanel* PanelPlay = nullptr;
  TTrackBar* TrackBar2 = nullptr;
  TcxButton* ButtonPlay = nullptr;
  TcxButton* ButtonPause = nullptr;
  TcxButton* ButtonStop = nullptr;
  TcxButton* ButtonVolume = nullptr;
  TcxButton* ButtonSnapshot = nullptr;
  TPopupMenu* PopupMenuVolume = nullptr;

  // The queue.
  String Label3Caption;
  Integer ListViewCurrentItems = -1;
  bool ThisIsListViewLastItem = false;
  Integer VARRecordItem = 0;
  Integer Kount = 0;
  // The job being run started in the encoder, whose final notice (task
  // index -1) has not come yet.
  bool FinalNoticeDue = false;
  Integer Timer2Kount = 0;
  String CurrentComboOutputFormat;
  String CurrentOutputFileName;
  TWndMethod FListViewOldWndProc;

  // Where the media libraries, the DVD plug-in and the help live.
  String ProgramFolder;

  TcxEditorRow* GridRow(Integer ARow) const { return FGridRows[ARow]; }
  IProfileGrid& Grid() { return *FGrid; }
  TJobStarter& JobStarter() { return *FJobStarter; }

  // Hands the job dialogs this window as their job list, and shows the
  // player panel as the settings dialog's box says. The program calls it
  // once its windows are made.
  void ConnectDialogs();

  bool CheckAVLibs();
  void ShowBusyMessage();
  void LockMenus();
  void UnlockMenus();
  void StopJobClock();
  void StartConvert();
  // Closes the window as a logout needs: the close query, which refuses
  // while a batch runs, stops the running job as Stop does; a DVD being
  // authored is finished first, and the window closes at its end.
  void CloseForSessionEnd();
  // The cell of a job-list column (0 is the row number).
  static String Cell(TListItem* AItem, Integer AColumn);
  static void SetCell(TListItem* AItem, Integer AColumn, const String& AText);
  // The row being run; null before the first.
  TListItem* CurrentItem() const;
  // The record of that row; null when there is none.
  const TJobRecord* CurrentJob() const;

  // Handlers named in the form description.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void zqBarManager1Docking(TObject* Sender, TzqBarDockingStyle Style, TObject* DockControl, bool& CanDocking);
  void ConvertVideoClick(TObject* Sender);
  void SplitVideoClick(TObject* Sender);
  void JoinVideoClick(TObject* Sender);
  void RipDVDClick(TObject* Sender);
  void SettingsClick(TObject* Sender);
  void RemoveClick(TObject* Sender);
  void ClearListClick(TObject* Sender);
  void StartClick(TObject* Sender);
  void StopClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void OpenHelpFileClick(TObject* Sender);
  void VisitWebsiteClick(TObject* Sender);
  void ContactSupportClick(TObject* Sender);
  void AboutClick(TObject* Sender);
  void ListviewPopupMenuClick(TObject* Sender);
  void ListView1Click(TObject* Sender);
  void ListView1CustomDrawSubItem(TCustomListView* Sender, TListItem* Item, Integer SubItem, TCustomDrawState State,
                                  bool& DefaultDraw);
  void cxVerticalGrid1Click(TObject* Sender);
  void Grid0EditPropertiesEditValueChanged(TObject* Sender);
  void StatusBar1DrawPanel(TCustomStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void BMDThread1Execute(TObject* Sender, TBMDExecuteThread* Thread, void* Data);
  void BMDThread1Terminate(TObject* Sender, TBMDExecuteThread* Thread, void* Data);

  // Encoder events, bound when the window is made.
  void FFEncoderProgress(TObject* Sender, TProgressInfo* AProgressInfo);
  void FFEncoderTerminate(TObject* Sender, const TTerminateInfo& ATerminateInfo);
  void FFEncoderPreviewBitmap(TObject* Sender, const TPreviewInfo& APreviewInfo);

  // A new value of a grid row: written into the row, the quality level's
  // bitrates into rows 5 and 17, then the whole grid into the selected job.
  void ApplyGridEdit(Integer ARow, const String& AValue, Integer AItemIndex);

  // The player panel.
  void ButtonPlayClick(TObject* Sender);
  void ButtonPauseClick(TObject* Sender);
  void ButtonStopClick(TObject* Sender);
  void ButtonVolumeClick(TObject* Sender);
  void VolumeMenuClick(TObject* Sender);
  void ButtonSnapshotClick(TObject* Sender);
  void TrackBar2Change(TObject* Sender);
  void TrackBar2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void PlayerFileOpen(TObject* Sender, Int64 ADuration, Integer AFrameWidth, Integer AFrameHeight,
                      Integer& AScreenWidth, Integer& AScreenHeight);
  void PlayerPosition(TObject* Sender, Int64 APTS);
  // The player's state by its ordinal: the window's units cannot see the
  // player's types beside the encoder's.
  void PlayerState(TObject* Sender, Integer APlayState);
  // The last open of the player succeeded.
  bool isPlaying = false;
  Int64 FDuration = 0;
  // The track bar is being set by the program: no seek follows.
  bool FTrackChanging = false;
  // The volume every Play opens with: the user's last choice from the
  // volume popup, else the player's usual 70; so that the next Play sounds
  // as the volume button's glyph shows, not louder after "Mute".
  Integer FAudioVolume = 70;
  const TTrackBarScale& TrackScale() const { return FTrackScale; }
  TLiveFilterValues& LiveFilters() { return *FLiveFilters; }

  // What the job dialogs need of the window.
  TListView* JobList() override { return ListView1; }
  void SetCurrentComboOutputFormat(const String& AName) override { CurrentComboOutputFormat = AName; }
  void JobListClick() override { ListView1Click(ListView1); }

  void Loaded() override;

 private:
  void DisconnectDialogs();
  void BindPlayerEvents();
  void PlaySelectedFile();
  void StopPlaying();
  void SeekToThumb();
  // The grid's side, apart from the bars' (their units clash).
  void LoadedGrid();
  // With no job the grid shows no job's values and offers no lists.
  void ClearGrid();
  std::unique_ptr<IProfileGrid> NewGrid();
  void ListViewWndProc(TMessage& Message);
  Integer HeaderColumn(HWND AHeader, Integer AItem) const;
  void KeepHiddenColumnNarrow();
  void EndBatch();
  // Ends the batch when its last job has ended (nothing more will come of
  // it); true when it did.
  bool EndBatchIfOver();
  void NextJob();
  void PlayFinishSound();
  void ShowPreviewPanel(bool AShow);
  void FailStart(TListItem* AItem, const String& AReason);
  // The hint of a row that Stop ended: what of its output is kept.
  String StoppedReason() const;
  // A job's end: its outcome and its reason (for "Success", what the
  // conversion said of its source), one line in the program's log; the
  // reason of a "Fail" or an "Abort" is kept for the row's hint.
  void EndJob(TListItem* AItem, const String& AOutcome, const String& AReason);
  // The reason of the failed job of the row at a point of the list, with
  // the row's rectangle (client coordinates); empty when none.
  String FailReasonAt(const TPoint& APoint, TRect& ARowRect) const;
  void ListViewHintShow(TMessage& Message);
  void FinishAuthoring();
  void ShowMessage(const String& AText);
  // Asks the desktop to open a web page or a mail address; says so when
  // nothing can.
  void OpenOrSay(const String& ATarget, const String& AWhat);

  TcxEditorRow* FGridRows[GridRowCount] = {};
  std::unique_ptr<IProfileGrid> FGrid;
  std::unique_ptr<TJobStarter> FJobStarter;
  std::unique_ptr<TDVDAuthoringResult> FAuthoring;
  // The DVD job's record as its authoring began.
  std::unique_ptr<ListviewItemsInfo> FAuthoringJob;
  // What its conversion said of its source, for the job's log line.
  String FAuthoringNote;
  // Why each failed or stopped job ended so, by its record index.
  std::map<Integer, String> FFailReasons;
  bool FHeaderGuard = false;
  bool FSessionEnding = false;
  // Stop waits for the stopped job's end; the batch is over once it has.
  bool FStopping = false;
  // The session's end came while Stop waited: the window closes after it.
  bool FCloseAfterStop = false;
  // Stop is the close's own, which goes on after it.
  bool FStopForClose = false;
  // Stopped runs whose final notice had not come when their stop's wait
  // ended: the notices told since are theirs, whatever batch runs by then.
  Integer FStoppedRunsDue = 0;
  bool FThumbnailWritten = false;
  TTrackBarScale FTrackScale;
  std::unique_ptr<TLiveFilterValues> FLiveFilters;
};

extern TForm1* Form1;
