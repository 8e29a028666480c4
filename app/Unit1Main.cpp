#include "app/Unit1Main.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ALProgressBar.h"
#include "app/BMDThread.h"
#include "app/DVDAuthoring.h"
#include "app/DVDPlugIn.h"
#include "app/FormFields.h"
#include "app/JobFailure.h"
#include "app/JobTable.h"
#include "app/OutputNaming.h"
#include "app/PlayerPanel.h"
#include "app/ProfileTable.h"
#include "app/SecToHHMMSS.h"
#include "app/Unit2Convert.h"
#include "app/Settings.h"
#include "app/Unit1Player.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit5DVDRipper.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Jpeg.h"
#include "framework/Menus.h"
#include "media/FFEncoder.h"
#include "media/FrameOutput.h"
#include "platform/WinCtrl.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBar.h"
#include "ui/controls/cxButtons.h"
#include "ui/skins/zqSkinsForm.h"

TForm1* Form1 = nullptr;

namespace Unit1Main {
bool BatchRunning = false;
bool AuthoringRunning = false;
Integer SelectedJobIndex = 0;
Integer FocusedGridRowTag = 0;

const char16_t* const BusyMessage =
    u"Conversion is currently in progress.\n\rPlease click the stop button to stop the current task.";
const char16_t* const AuthoringMessage = u"Building DVD files...please wait.";
const char16_t* const ScanningMessage = u"Scanning DVD ... Please wait";

void CloseOnSignal(int) {
  if (Form1) Form1->CloseForSessionEnd();
}
}  // namespace Unit1Main

using namespace Unit1Main;

namespace {
constexpr TMethodEntry Form1Methods[] = {
    QV_METHOD(TForm1, FormCreate),
    QV_METHOD(TForm1, FormShow),
    QV_METHOD(TForm1, FormCloseQuery),
    QV_METHOD(TForm1, FormClose),
    QV_METHOD(TForm1, zqBarManager1Docking),
    QV_METHOD(TForm1, ConvertVideoClick),
    QV_METHOD(TForm1, SplitVideoClick),
    QV_METHOD(TForm1, JoinVideoClick),
    QV_METHOD(TForm1, RipDVDClick),
    QV_METHOD(TForm1, SettingsClick),
    QV_METHOD(TForm1, RemoveClick),
    QV_METHOD(TForm1, ClearListClick),
    QV_METHOD(TForm1, StartClick),
    QV_METHOD(TForm1, StopClick),
    QV_METHOD(TForm1, ExitClick),
    QV_METHOD(TForm1, OpenHelpFileClick),
    QV_METHOD(TForm1, VisitWebsiteClick),
    QV_METHOD(TForm1, ContactSupportClick),
    QV_METHOD(TForm1, AboutClick),
    QV_METHOD(TForm1, ListviewPopupMenuClick),
    QV_METHOD(TForm1, ButtonPlayClick),
    QV_METHOD(TForm1, ButtonPauseClick),
    QV_METHOD(TForm1, ButtonStopClick),
    QV_METHOD(TForm1, ButtonVolumeClick),
    QV_METHOD(TForm1, VolumeMenuClick),
    QV_METHOD(TForm1, ButtonSnapshotClick),
    QV_METHOD(TForm1, TrackBar2Change),
    QV_METHOD(TForm1, ListView1Click),
    QV_METHOD(TForm1, ListView1CustomDrawSubItem),
    QV_METHOD(TForm1, cxVerticalGrid1Click),
    QV_METHOD(TForm1, Grid0EditPropertiesEditValueChanged),
    QV_METHOD(TForm1, StatusBar1DrawPanel),
    QV_METHOD(TForm1, Timer1Timer),
    QV_METHOD(TForm1, Timer2Timer),
    QV_METHOD(TForm1, BMDThread1Execute),
    QV_METHOD(TForm1, BMDThread1Terminate),
};
const bool Form1Registered = (RegisterClasses({TForm1::StaticClass(), TcxImageList::StaticClass()}), true);

}  // namespace

QV_CLASS_IMPL_METHODS(TForm1, TForm, Form1Methods)

// The form's destruction reaches its components only after these members
// are gone: the list and the encoder are let go of first.
TForm1::~TForm1() {
  // The dialogs may outlive the window.
  DisconnectDialogs();
  if (ListView1 && FListViewOldWndProc) ListView1->SetWindowProc(FListViewOldWndProc);
  // The player reads the live filter values until it stops; its own
  // destruction also waits for a file still being opened, and calls none
  // of its events from its start on.
  Unit1Player::FreePlayer(Player);
  if (FFEncoder) {
    FFEncoder->OnProgress = nullptr;
    FFEncoder->OnTerminate = nullptr;
    FFEncoder->OnPreviewBitmap = nullptr;
    FFEncoder->Stop(true);
  }
  // An authoring worker still under way writes its result into this
  // window's fields: it ends before they go.
  delete BMDThread1;
  BMDThread1 = nullptr;
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  zqBarManager1 = Find<TzqBarManager>(this, u"zqBarManager1");
  zqSkinController1 = Find<TzqSkinController>(this, u"zqSkinController1");
  cxImageList1 = Find<TcxImageList>(this, u"cxImageList1");
  FileMenu = Find<TzqBarSubItem>(this, u"FileMenu");
  TaskMenu = Find<TzqBarSubItem>(this, u"TaskMenu");
  HelpMenu = Find<TzqBarSubItem>(this, u"HelpMenu");
  SettingsEntry = Find<TzqBarButton>(this, u"SettingsEntry");
  ExitEntry = Find<TzqBarButton>(this, u"ExitEntry");
  ConvertVideoEntry = Find<TzqBarButton>(this, u"ConvertVideoEntry");
  SplitVideoEntry = Find<TzqBarButton>(this, u"SplitVideoEntry");
  JoinVideoEntry = Find<TzqBarButton>(this, u"JoinVideoEntry");
  RipDVDEntry = Find<TzqBarButton>(this, u"RipDVDEntry");
  OpenHelpFileEntry = Find<TzqBarButton>(this, u"OpenHelpFileEntry");
  VisitWebsiteEntry = Find<TzqBarButton>(this, u"VisitWebsiteEntry");
  ContactSupportEntry = Find<TzqBarButton>(this, u"ContactSupportEntry");
  AboutEntry = Find<TzqBarButton>(this, u"AboutEntry");
  ListView1 = Find<TListView>(this, u"ListView1");
  ListviewPopupMenu = Find<TPopupMenu>(this, u"ListviewPopupMenu");
  Panel1 = Find<TPanel>(this, u"Panel1");
  LoadedGrid();
  StatusBar1 = Find<TStatusBar>(this, u"StatusBar1");
  ProgressBar1 = Find<TALProgressBar>(this, u"ProgressBar1");
  FFEncoder = Find<TFFEncoder>(this, u"FFEncoder");
  Player = Unit1Player::FindPlayer(this);
  FOA = Find<TFrameOutputAdapter>(this, u"FOA");
  BMDThread1 = Find<TBMDThread>(this, u"BMDThread1");
  Timer1 = Find<TTimer>(this, u"Timer1");
  Timer2 = Find<TTimer>(this, u"Timer2");
  Panel7 = Find<TPanel>(this, u"Panel7");
  PanelPlay = Find<TPanel>(this, u"PanelPlay");
  TrackBar2 = Find<TTrackBar>(this, u"TrackBar2");
  ButtonPlay = Find<TcxButton>(this, u"ButtonPlay");
  ButtonPause = Find<TcxButton>(this, u"ButtonPause");
  ButtonStop = Find<TcxButton>(this, u"ButtonStop");
  ButtonVolume = Find<TcxButton>(this, u"ButtonVolume");
  ButtonSnapshot = Find<TcxButton>(this, u"ButtonSnapshot");
  PopupMenuVolume = Find<TPopupMenu>(this, u"PopupMenuVolume");
}

// ---- creation, showing, closing ----------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  if (!Form1) Form1 = this;
  ProgramFolder = ::ProgramFolder();
  FGrid = NewGrid();
  FJobStarter = std::make_unique<TJobStarter>(FFEncoder, FOA);
  Kount = 0;
  Timer2Kount = 0;
  ListView1->SetGridLines(true);
  ListView1->Items()->Clear();
  CurrentComboOutputFormat.clear();
  SelectedJobIndex = 0;
  FocusedGridRowTag = 0;
  FGrid->SetStandardRowsFilled(false);
  ListViewCurrentItems = -1;
  VARRecordItem = 0;
  ThisIsListViewLastItem = false;
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  BatchRunning = false;
  AuthoringRunning = false;
  StatusBar1->Panels()->Items(1)->SetStyle(psOwnerDraw);
  ProgressBar1->SetParent(StatusBar1);
  Application->SetHintHidePause(25200);
  Application->SetHelpFile(IncludeTrailingPathDelimiter(ProgramFolder) + u"helpfile.chm");
  SetCaption(u"Quenvar Video Converter");
  FFEncoder->OnProgress = TProgressEvent(this, &TForm1::FFEncoderProgress);
  FFEncoder->OnTerminate = TTerminateEvent(this, &TForm1::FFEncoderTerminate);
  FFEncoder->OnPreviewBitmap = TPreviewBitmapEvent(this, &TForm1::FFEncoderPreviewBitmap);
  FListViewOldWndProc = ListView1->WindowProc();
  ListView1->SetWindowProc(TWndMethod(this, &TForm1::ListViewWndProc));
  FLiveFilters = std::make_unique<TLiveFilterValues>();
  BindPlayerEvents();
}

// The player panel follows the setting whether or not the DVD plug-in
// loads: only ripping and disc playing need the plug-in.
void TForm1::FormShow(TObject*) {
  if (!DVDPlugIn::IsDVDPlugInLoaded()) DVDPlugIn::LoadDVDPlugIn(ProgramFolder, DVDPlugIn::PlugInKey());
  Panel7->SetVisible(Settings::ConverterSettings().ShowPlayer);
}

void TForm1::CloseForSessionEnd() {
  FSessionEnding = true;
  Close();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  if (FSessionEnding && BatchRunning) {
    if (FStopping) {
      // within the wait of a stop, which closes the window at its end
      FCloseAfterStop = true;
    } else {
      FStopForClose = true;
      auto done = ScopeExit([this] { FStopForClose = false; });
      StopClick(this);
    }
  }
  // A DVD job stopped during its authoring is authored to its end first.
  if (BatchRunning || AuthoringRunning) {
    CanClose = false;
    // at a session's end nobody is there to read it: the close comes again
    // when the authoring ends
    if (!FSessionEnding) ShowBusyMessage();
    return;
  }
  FFEncoder->OnProgress = nullptr;
  FFEncoder->OnTerminate = nullptr;
  FFEncoder->Stop(true);
  // Unbound once the player's threads, which read its events, have ended.
  Unit1Player::StopPlayer(Player, true);
  Unit1Player::UnbindPlayerEvents(Player);
}

void TForm1::FormClose(TObject*, TCloseAction&) { Settings::SaveSettings(Settings::ConverterSettings()); }

void TForm1::zqBarManager1Docking(TObject*, TzqBarDockingStyle, TObject*, bool& CanDocking) { CanDocking = false; }

// ---- shared operations ------------------------------------------------------------------

void TForm1::ShowMessage(const String& AText) {
  Application->MessageBox(AText, u"Information", MB_OK | MB_ICONINFORMATION);
}

bool TForm1::CheckAVLibs() {
  if (FFEncoder->AVLibLoaded() || FFEncoder->LoadAVLib(ProgramFolder)) return true;
  ShowMessage(TJobStarter::MissingLibrariesMessage);
  return false;
}

void TForm1::ShowBusyMessage() {
  Panel1->SetEnabled(false);
  ShowMessage(BusyMessage);
}

void TForm1::LockMenus() {
  for (TzqBarButton* entry : {SettingsEntry, ExitEntry, ConvertVideoEntry, SplitVideoEntry, JoinVideoEntry, RipDVDEntry,
                              VisitWebsiteEntry, ContactSupportEntry, AboutEntry})
    entry->SetEnabled(false);
  ListviewPopupMenu->SetAutoPopup(false);
}

void TForm1::UnlockMenus() {
  for (TzqBarButton* entry : {SettingsEntry, ExitEntry, ConvertVideoEntry, SplitVideoEntry, JoinVideoEntry, RipDVDEntry,
                              VisitWebsiteEntry, ContactSupportEntry, AboutEntry})
    entry->SetEnabled(true);
  ListviewPopupMenu->SetAutoPopup(true);
}

String TForm1::Cell(TListItem* AItem, Integer AColumn) {
  if (!AItem) return String();
  if (AColumn == jcNo) return AItem->Caption();
  TStrings* subs = AItem->SubItems();
  return AColumn - 1 < subs->Count() ? subs->Strings(AColumn - 1) : String();
}

void TForm1::SetCell(TListItem* AItem, Integer AColumn, const String& AText) {
  if (!AItem) return;
  if (AColumn == jcNo) {
    AItem->SetCaption(AText);
    return;
  }
  TStrings* subs = AItem->SubItems();
  while (subs->Count() < AColumn) subs->Add(String());
  subs->SetStrings(AColumn - 1, AText);
}

TListItem* TForm1::CurrentItem() const {
  if (ListViewCurrentItems < 0 || ListViewCurrentItems >= ListView1->Items()->Count()) return nullptr;
  return ListView1->Items()->Item(ListViewCurrentItems);
}

const TJobRecord* TForm1::CurrentJob() const {
  const Integer index = JobDialog::RecordIndex(CurrentItem());
  return index >= 0 && index < JobTableCount ? &JobTable::Record(index) : nullptr;
}

void TForm1::StopJobClock() {
  Timer2->SetEnabled(false);
  SetCell(CurrentItem(), jcRemaining, u"00:00:00");
}

void TForm1::ShowPreviewPanel(bool AShow) { PanelPlay->SetVisible(AShow); }

// ---- commands ---------------------------------------------------------------------------

void TForm1::ConnectDialogs() {
  if (Form2) Form2->SetJobListHost(this);
  if (Form3) Form3->SetJobListHost(this);
  if (Form4) Form4->SetJobListHost(this);
  if (Form5) Form5->JobList = this;
  if (Form6)
    Form6->OnShowPlayerChange = [this](TObject* Sender) {
      Panel7->SetVisible(static_cast<TForm6*>(Sender)->CheckBoxShowPlayer->Checked());
    };
}

void TForm1::DisconnectDialogs() {
  if (Form2 && Form2->JobListHost() == this) Form2->SetJobListHost(nullptr);
  if (Form3 && Form3->JobListHost() == this) Form3->SetJobListHost(nullptr);
  if (Form4 && Form4->JobListHost() == this) Form4->SetJobListHost(nullptr);
  if (Form5 && Form5->JobList == this) Form5->JobList = nullptr;
  if (Form6) Form6->OnShowPlayerChange = nullptr;
}

void TForm1::ConvertVideoClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  if (!CheckAVLibs() || !Form2) return;
  Form2->ShowWithEmptyList();
}

void TForm1::JoinVideoClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  if (!CheckAVLibs() || !Form4) return;
  Form4->ShowModal();
}

void TForm1::RipDVDClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  Application->ProcessMessages();
  if (!DVDPlugIn::IsDVDPlugInLoaded() && !DVDPlugIn::LoadDVDPlugIn(ProgramFolder, DVDPlugIn::PlugInKey()))
    return ShowMessage(DVDPlugIn::MissingPlugInMessage);
  if (!Form5) return;
  if (Form8) {
    // the window may still carry the authoring text of an earlier batch
    Form8->Panel1->SetCaption(ScanningMessage);
    Form8->Show();
  }
  Form5->ProgramFolder = ProgramFolder;
  Form5->ShowModal();
}

void TForm1::SettingsClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  if (Form6) Form6->ShowModal();
}

void TForm1::RemoveClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  TListItem* selected = ListView1->Selected();
  // The grid shows the job last clicked, which a right-click may not have
  // selected: it goes with its row, rather than offering edits of a job
  // that is no longer listed.
  const bool shown = selected && JobDialog::RecordIndex(selected) == SelectedJobIndex;
  if (selected) ListView1->DeleteSelected();
  if (shown || ListView1->Items()->Count() == 0) ClearGrid();
}

void TForm1::ClearListClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  ListView1->Items()->Clear();
  ClearGrid();
}

// Exit closes as the window's close box does, so that the user's folders
// and switches are saved rather than lost at an exit from the menu.
void TForm1::ExitClick(TObject*) { Close(); }

// A help file beside the program is found wherever the program was started
// from. When the file or a program to open it is missing the user is told,
// rather than the entry doing nothing.
void TForm1::OpenHelpFileClick(TObject*) {
  const HINSTANCE r = ShellExecute(Handle(), u"open", u"help.chm", nullptr, ProgramFolder.c_str(), SW_SHOWNORMAL);
  if (static_cast<intptr_t>(r) > 32) return;
  const String file = IncludeTrailingPathDelimiter(ProgramFolder) + u"help.chm";
  ShowMessage(static_cast<intptr_t>(r) == SE_ERR_FNF ? u"There is no help file: " + file + u" was not found."
                                                     : u"No program was found to open the help file " + file + u".");
}

void TForm1::OpenOrSay(const String& ATarget, const String& AWhat) {
  const HINSTANCE r = ShellExecute(Handle(), u"open", ATarget.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (static_cast<intptr_t>(r) <= 32) ShowMessage(u"No program was found to open " + AWhat + u".");
}

// The entry reads "Visit our Website": a misspelt menu entry is the first
// thing a user sees of the program.
void TForm1::VisitWebsiteClick(TObject*) {
  OpenOrSay(Unit7About::WebPage, String(u"the web page ") + Unit7About::WebPage);
}

void TForm1::ContactSupportClick(TObject*) {
  OpenOrSay(Unit7About::SupportMail, u"a new mail to the support department");
}

void TForm1::AboutClick(TObject*) {
  if (Form7) Form7->ShowModal();
}

void TForm1::ListviewPopupMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case 10: ButtonPlayClick(Sender); break;
    case 11: ButtonStopClick(Sender); break;
    case 12: RemoveClick(Sender); break;
    case 13: ClearListClick(Sender); break;
    default: break;
  }
}

// ---- the queue --------------------------------------------------------------------------

void TForm1::StartClick(TObject*) {
  // A DVD job stopped during its authoring is authored to its end first.
  if (BatchRunning || AuthoringRunning) return ShowBusyMessage();
  TListItems* items = ListView1->Items();
  if (items->Count() == 0) return;
  BatchRunning = true;
  // A batch stopped before left its row as the current one, and the list may
  // have changed since: a stop within the wait below ends no row.
  ListViewCurrentItems = -1;
  FFEncoder->Stop(true);
  // That wait serves the main thread's calls: a session's end there has
  // stopped the batch and closed the window.
  if (!BatchRunning) return;
  FFEncoder->ClearTasks();
  FFailReasons.clear();
  for (Integer i = 0; i < items->Count(); ++i) {
    SetCell(items->Item(i), jcProgress, u"0%");
    SetCell(items->Item(i), jcRemaining, u"00:00:00");
    SetCell(items->Item(i), jcElapsed, u"00:00:00");
  }
  Kount = 0;
  FinalNoticeDue = false;
  ListViewCurrentItems = -1;
  ThisIsListViewLastItem = false;
  Label3Caption.clear();
  Timer2Kount = 0;
  LockMenus();
  StartConvert();
}

void TForm1::FailStart(TListItem* AItem, const String& AReason) {
  SetCell(AItem, jcProgress, u"Fail");
  EndJob(AItem, u"Fail", AReason);
  Label3Caption = u"Fail";
  Timer1->SetEnabled(true);
  Timer2->SetEnabled(false);
  EndBatchIfOver();
}

void TForm1::EndJob(TListItem* AItem, const String& AOutcome, const String& AReason) {
  if (!AItem) return;
  const Integer record = JobDialog::RecordIndex(AItem);
  const String reason = AOutcome == u"Fail" && AReason.empty() ? String(u"The conversion failed.") : AReason;
  if (!reason.empty() && AOutcome != u"Success")
    FFailReasons[record] = reason;
  else
    FFailReasons.erase(record);
  String source = Cell(AItem, jcSource);
  if (FJobStarter->SourceNames().size() > 1) {
    // A join's sources, all of them.
    source.clear();
    for (const String& name : FJobStarter->SourceNames()) source += (source.empty() ? u"" : u" + ") + name;
  }
  JobFailure::LogJobEnd(AOutcome, source, Cell(AItem, jcTarget), reason);
}

String TForm1::FailReasonAt(const TPoint& APoint, TRect& ARowRect) const {
  TListItem* item = ListView1->GetItemAt(APoint.X, APoint.Y);
  if (!item || (Cell(item, jcProgress) != u"Fail" && Cell(item, jcProgress) != u"Abort")) return String();
  const auto found = FFailReasons.find(JobDialog::RecordIndex(item));
  if (found == FFailReasons.end()) return String();
  ARowRect = item->DisplayRect(drBounds);
  return found->second;
}

// The list's hint is the reason of the failed row under the pointer, shown
// again when the pointer moves to another row.
void TForm1::ListViewHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  TRect row;
  const String reason = FailReasonAt(info->CursorPos, row);
  if (reason.empty()) {
    Message.Result = 1;
    return;
  }
  info->HintStr = reason;
  const TPoint origin = ListView1->ClientToScreen({row.Left, row.Top});
  info->CursorRect = {origin.X, origin.Y, origin.X + row.Width(), origin.Y + row.Height()};
  Message.Result = 0;
}

void TForm1::StartConvert() {
  Label3Caption.clear();
  Timer1->SetEnabled(true);
  // Each row's elapsed time and rate are its own job's, not the batch's
  // nor what a failed job before it left on the bar.
  Timer2Kount = 0;
  ProgressBar1->SetPosition(0);
  ++ListViewCurrentItems;
  TListItem* item = CurrentItem();
  if (!item) {
    // Rows removed under a running batch: nothing is left to run.
    ThisIsListViewLastItem = true;
    Label3Caption = u"NoMore";
    EndBatchIfOver();
    return;
  }
  try {
    VARRecordItem = JobDialog::RecordIndex(item);
    ThisIsListViewLastItem = ListView1->Items()->Count() == ListViewCurrentItems + 1;
    ListView1->SetSelected(item);
    const TJobRecord* job = CurrentJob();
    if (!job || !job->ImageOutput()) {
      ShowPreviewPanel(Settings::ConverterSettings().Preview);
      Unit1Player::StopPlayer(Player, false);
    }
    FJobStarter->ProgramFolder = ProgramFolder;
    // The engine scales each preview once, straight to the picture's size.
    FFEncoder->PreviewWidth = PanelPlay->Width();
    FFEncoder->PreviewHeight = PanelPlay->Height();
    FThumbnailWritten = false;
    const bool started = FJobStarter->StartConvert(VARRecordItem);
    FinalNoticeDue = started;
    if (job) SetCell(item, jcTarget, job->Target);
    if (!started) {
      if (FJobStarter->Message() == TJobStarter::MissingLibrariesMessage) ShowMessage(FJobStarter->Message());
      FailStart(item, FJobStarter->Message());
      // A start that raised leaves no preview to show, as one raised here.
      if (FJobStarter->StartRaised()) ShowPreviewPanel(false);
      return;
    }
    CurrentOutputFileName = FJobStarter->CurrentOutputFileName();
    Timer2->SetEnabled(true);
  } catch (const Exception& e) {
    FailStart(item, e.Message());
    ShowPreviewPanel(false);
  }
}

void TForm1::FFEncoderProgress(TObject*, TProgressInfo* AProgressInfo) {
  try {
    if (ProgressBar1->Position() == 100) StopJobClock();
    const TProgressInfo& info = *AProgressInfo;
    if (info.TotalDuration > 0) {
      // The output's last written stream may run past the source's
      // duration (or start before zero): the row never reads past its ends.
      const Int64 percent = std::clamp<Int64>(info.CurrentDuration * 100 / info.TotalDuration, 0, 100);
      SetCell(CurrentItem(), jcProgress, IntToStr(percent) + u"%");
      ProgressBar1->SetPosition(static_cast<Integer>(percent));
    }
    SetCell(CurrentItem(), jcElapsed, SecToHHMMSS::FormatTime(static_cast<Int64>(Timer2Kount) * 1000000));
  } catch (const Exception&) {
  }
}

void TForm1::Timer2Timer(TObject*) {
  try {
    ++Timer2Kount;
    const Integer p = ProgressBar1->Position();
    const double rate = p != 0 && Timer2Kount != 0 ? static_cast<double>(p) / Timer2Kount : 0;
    const double remaining = rate != 0 ? (100 - p) / rate : 0;
    TListItem* item = CurrentItem();
    SetCell(item, jcRemaining, SecToHHMMSS::FormatTime(std::llround(remaining * 1000000)));
    if (p < 50 && Cell(item, jcRemaining) == u"00:00:00") SetCell(item, jcRemaining, u"Calculating...");
  } catch (const Exception&) {
  }
}

void TForm1::FFEncoderTerminate(TObject*, const TTerminateInfo& ATerminateInfo) {
  // A stopped job's notices come in their order, before any of a job started
  // since: its stop has said how it ended, and counted into the job that runs
  // now they would end that job's run or its batch.
  if (FStoppedRunsDue > 0) {
    if (ATerminateInfo.TaskIndex < 0) --FStoppedRunsDue;
    return;
  }
  TListItem* item = CurrentItem();
  if (ATerminateInfo.TaskIndex < 0) FinalNoticeDue = false;
  // Told after a stop, a task's end does not undo it: the row keeps the
  // stop's word and its one line in the log, and no DVD is built for it.
  const bool stopped = !BatchRunning && Cell(item, jcProgress) == u"Abort";
  if (!stopped && ATerminateInfo.TaskIndex >= 0 && ATerminateInfo.Finished) {
    const TJobRecord* job = CurrentJob();
    if (job && job->DVDOutput() && !AuthoringRunning) {
      AuthoringRunning = true;
      // The worker reads its own copy: the record may change meanwhile (the
      // grid's edits; after a stop, a new job taking the record).
      FAuthoringJob = std::make_unique<ListviewItemsInfo>(JobTable::Job(VARRecordItem));
      FAuthoringNote = ATerminateInfo.Note;
      if (Form8) {
        Form8->Panel1->SetCaption(AuthoringMessage);
        Form8->Show();
      }
      BMDThread1->Start();
    }
    if (!AuthoringRunning) {
      SetCell(item, jcProgress, u"Success");
      EndJob(item, u"Success", ATerminateInfo.Note);
      ProgressBar1->SetPosition(0);
      StopJobClock();
    }
  }
  if (AuthoringRunning) return;
  Panel1->SetEnabled(true);
  ++Kount;
  if (!stopped && ATerminateInfo.Exception) {
    SetCell(item, jcProgress, u"Fail");
    EndJob(item, u"Fail",
           JobFailure::Explain(ATerminateInfo.ExceptionMsg, FJobStarter->SourceNames(), CurrentOutputFileName));
    Label3Caption = u"Fail";
    StopJobClock();
  }
  if (Kount % 2 != 0) {
    Timer2->SetEnabled(false);
  } else {
    Kount = 0;
    Label3Caption = ThisIsListViewLastItem ? u"NoMore" : u"Terminated";
    EndBatchIfOver();
  }
}

void TForm1::Timer1Timer(TObject*) {
  if (FStopping) return;
  if (EndBatchIfOver()) return;
  if (AuthoringRunning || FinalNoticeDue) return;
  if (Label3Caption == u"Terminated" || Label3Caption == u"Fail") NextJob();
}

// Taken at the last job's end, not at the batch timer's next tick: until
// then every command would still answer that a conversion is in progress.
bool TForm1::EndBatchIfOver() {
  // A batch being stopped ends as a stopped one, not as one that ran out.
  if (!BatchRunning || FStopping) return false;
  // A job failed while running says "Fail" at its task's notice, and its
  // authoring may end before the run's final notice: moving on before that
  // notice would count it into the next job, whose state word it would then
  // set while that job runs.
  if (AuthoringRunning || FinalNoticeDue) return false;
  // The convert dialog, open before the batch began, may have added rows
  // since the last one started: they run too.
  if (ThisIsListViewLastItem && ListViewCurrentItems + 1 < ListView1->Items()->Count()) {
    ThisIsListViewLastItem = false;
    if (Label3Caption == u"NoMore") Label3Caption = u"Terminated";
  }
  if ((Label3Caption != u"NoMore" && Label3Caption != u"Fail") || !ThisIsListViewLastItem) return false;
  EndBatch();
  return true;
}

void TForm1::EndBatch() {
  ListViewCurrentItems = -1;
  Kount = 0;
  FinalNoticeDue = false;
  ThisIsListViewLastItem = false;
  Label3Caption.clear();
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  UnlockMenus();
  PlayFinishSound();
  BatchRunning = false;
  Panel1->SetEnabled(true);
  ShowPreviewPanel(false);
}

void TForm1::PlayFinishSound() {
  const qvApp::TConverterSettings& settings = Settings::ConverterSettings();
  if (!settings.PlaySound || settings.SoundFile.empty() || !FileExists(settings.SoundFile)) return;
  sndPlaySound(settings.SoundFile.c_str(), SND_ASYNC);
}

void TForm1::NextJob() {
  if (TListItem* item = CurrentItem()) ListView1->SetSelected(item);
  FFEncoder->Stop(true);
  // Stopped within that wait (a session's end closing the window): no job
  // is started after it.
  if (!BatchRunning) return;
  FFEncoder->ClearTasks();
  Timer2->SetEnabled(true);
  BatchRunning = true;
  StartConvert();
}

void TForm1::StopClick(TObject*) {
  if (!BatchRunning || FStopping) return;
  // The stop waits for the job's end, serving the window meanwhile: the job's
  // notices may be handled within that wait, and the user's clicks too. The
  // batch runs on until the job has ended, so that a command clicked there
  // still answers that it does (the list stays as it is, no batch starts
  // under the stop), but it neither moves on nor ends as one that ran out.
  {
    FStopping = true;
    auto done = ScopeExit([this] { FStopping = false; });
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    FFEncoder->Pause();
    FFEncoder->Stop(true);
  }
  // The wait ends with the tasks' ends, not with their notices.
  if (std::exchange(FinalNoticeDue, false)) ++FStoppedRunsDue;
  BatchRunning = false;
  ShowPreviewPanel(false);
  ProgressBar1->SetPosition(0);
  // The batch is over: a busy message's hold on the panel ends with it,
  // though no terminate event may be left to come.
  Panel1->SetEnabled(true);
  UnlockMenus();
  // The session's end came within the wait: its close, refused there, comes
  // once the row says how its job ended.
  auto closeNow = ScopeExit([this] {
    if (std::exchange(FCloseAfterStop, false) && !FStopForClose) Close();
  });
  TListItem* item = CurrentItem();
  // A job that ended before the batch timer moved on (or within the stop's
  // wait) was not stopped: it keeps its word, and a failure its reason.
  const String word = Cell(item, jcProgress);
  if (word == u"Success" || word == u"Fail") return;
  SetCell(item, jcProgress, u"Abort");
  // No time is left to a stopped job.
  SetCell(item, jcRemaining, String());
  EndJob(item, u"Abort", StoppedReason());
}

String TForm1::StoppedReason() const {
  const String stopped = u"The job was stopped.";
  if (AuthoringRunning) return stopped + u" Its DVD folder was being built: the building runs on to its end.";
  const TJobRecord* job = CurrentJob();
  if (job && job->ImageOutput() && !FJobStarter->JPEGBmpDir().empty())
    return stopped + u" " + FJobStarter->FramesKept(u"before the stop");
  // The engine keeps a stopped job's output only when it plays.
  if (!CurrentOutputFileName.empty() && FileExists(CurrentOutputFileName))
    return stopped + u" What was converted up to there is kept in \"" + CurrentOutputFileName + u"\".";
  return stopped + u" Nothing of its output was kept.";
}

// ---- DVD authoring ----------------------------------------------------------------------

// On the worker: reads only its copy of the job's record.
void TForm1::BMDThread1Execute(TObject*, TBMDExecuteThread*, void*) {
  FAuthoring = std::make_unique<TDVDAuthoringResult>(FAuthoringJob ? DVDAuthoring::AuthorDVDJob(*FAuthoringJob)
                                                                   : TDVDAuthoringResult());
}

void TForm1::BMDThread1Terminate(TObject*, TBMDExecuteThread*, void*) { FinishAuthoring(); }

void TForm1::FinishAuthoring() {
  AuthoringRunning = false;
  // Commands refused while the DVD was built held the panel; the terminate
  // events that give it back were passed over meanwhile.
  Panel1->SetEnabled(true);
  // The session ended while the DVD was authored: now the window closes.
  auto closeNow = ScopeExit([this] {
    if (FSessionEnding) Close();
  });
  if (Form8) Form8->Hide();
  TDVDAuthoringResult result = FAuthoring ? *FAuthoring : TDVDAuthoringResult();
  FAuthoring.reset();
  const String mpeg = FAuthoringJob ? FAuthoringJob->OutputFile : String();
  FAuthoringJob.reset();
  String word = u"Fail";
  try {
    word = DVDAuthoring::FinishDVDAuthoring(result, mpeg);
  } catch (const Exception&) {
    if (Form8) Form8->Hide();
  }
  // Stopped meanwhile: the row keeps its "Abort", and the list may have
  // changed since.
  if (!BatchRunning) return;
  SetCell(CurrentItem(), jcProgress, word);
  EndJob(CurrentItem(), word, word == u"Fail" ? result.ErrorText : FAuthoringNote);
  ProgressBar1->SetPosition(0);
  StopJobClock();
  // The run's final notice, still on its way, gives the state word.
  if (FinalNoticeDue) {
    Kount = 1;
    return;
  }
  Kount = 0;
  Label3Caption = ThisIsListViewLastItem ? u"NoMore" : u"Terminated";
  EndBatchIfOver();
}

// ---- the job list's header and the status bar ---------------------------------------------

Integer TForm1::HeaderColumn(HWND AHeader, Integer AItem) const {
  Char text[260] = {};
  HDITEMW hd{};
  hd.mask = HDI_TEXT;
  hd.pszText = text;
  hd.cchTextMax = 259;
  if (!SendMessage(AHeader, HDM_GETITEMW, static_cast<WPARAM>(AItem), reinterpret_cast<LPARAM>(&hd))) return -1;
  const String caption(text);
  for (Integer i = 0; i < ListView1->Columns()->Count(); ++i)
    if (ListView1->Columns()->Items(i)->Caption() == caption) return i;
  return -1;
}

void TForm1::KeepHiddenColumnNarrow() {
  if (FHeaderGuard || ListView1->Columns()->Count() <= jcHidden) return;
  TListColumn* hidden = ListView1->Columns()->Items(jcHidden);
  if (hidden->Width() <= 1) return;
  FHeaderGuard = true;
  hidden->SetWidth(1);
  FHeaderGuard = false;
}

void TForm1::ListViewWndProc(TMessage& Message) {
  if (Message.Msg == CM_HINTSHOW) return ListViewHintShow(Message);
  if (Message.Msg == WM_MOUSEMOVE) {
    // The hint waits for a row that has a reason to show.
    TRect row;
    ListView1->SetHint(FailReasonAt(Message.Pos(), row).empty() ? String() : String(u"Fail"));
  }
  if (Message.Msg == WM_KEYDOWN) {
    TListItem* before = ListView1->Selected();
    FListViewOldWndProc(Message);
    // A row chosen by the keyboard is selected as a clicked one is: the grid
    // shows its job, and its edits go to that job rather than to the one
    // clicked before.
    if (ListView1->Selected() && ListView1->Selected() != before) ListView1Click(ListView1);
    return;
  }
  if (Message.Msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHEADERW*>(Message.LParam);
    const UINT code = header->hdr.code;
    if ((code == HDN_BEGINTRACKW || code == HDN_BEGINTRACKA) &&
        HeaderColumn(header->hdr.hwndFrom, header->iItem) > jcElapsed) {
      Message.Result = 1;
      return;
    }
    FListViewOldWndProc(Message);
    if (code == HDN_TRACKW || code == HDN_TRACKA || code == HDN_ENDTRACKW || code == HDN_ENDTRACKA ||
        code == HDN_ITEMCHANGEDW || code == HDN_ITEMCHANGEDA)
      KeepHiddenColumnNarrow();
    return;
  }
  FListViewOldWndProc(Message);
}

void TForm1::ListView1CustomDrawSubItem(TCustomListView*, TListItem*, Integer SubItem, TCustomDrawState,
                                        bool& DefaultDraw) {
  DefaultDraw = true;
  if (SubItem == jcHidden) KeepHiddenColumnNarrow();
}

void TForm1::StatusBar1DrawPanel(TCustomStatusBar*, TStatusPanel* Panel, const TRect& Rect) {
  if (Panel->Index() != 1) return;
  ProgressBar1->SetBounds(Rect.Left, Rect.Top, Rect.Width() - 2, Rect.Height());
}

// ---- preview ----------------------------------------------------------------------------

void TForm1::FFEncoderPreviewBitmap(TObject*, const TPreviewInfo& APreviewInfo) {
  auto* bitmap = dynamic_cast<TBitmap*>(APreviewInfo.Bitmap);
  if (!bitmap || !PanelPlay->HandleAllocated()) return;
  HDC dc = GetDC(PanelPlay->Handle());
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    SetStretchBltMode(dc, COLORONCOLOR);
    canvas.StretchDraw(TRect{0, 0, PanelPlay->Width(), PanelPlay->Height()}, bitmap);
    canvas.SetHandle(nullptr);
  }
  ReleaseDC(PanelPlay->Handle(), dc);
  // Previews come at most every 100 ms, so frame 5 itself may never be
  // shown: the first preview from frame 5 on makes the one thumbnail.
  const TJobRecord* job = CurrentJob();
  if (job && job->Traits().Thumbnail && APreviewInfo.FrameNumber >= 5 && !FThumbnailWritten) {
    FThumbnailWritten = true;
    // The output's name was chosen so that its thumbnail replaces no file;
    // one that appeared since, or a file a job reads, is still kept.
    // Created as a new file in one step, unless overwriting is allowed.
    const String thumbnail = OutputNaming::ThumbnailName(CurrentOutputFileName);
    if (OutputNaming::IsJobSource(thumbnail)) return;
    try {
      TJPEGImage jpeg;
      jpeg.Assign(bitmap);
      TBytesStream bytes;
      jpeg.SaveToStream(&bytes);
      OutputNaming::WriteNewFile(thumbnail, bytes.Bytes(), Settings::ConverterSettings().Overwrite);
    } catch (const Exception&) {
    }
  }
}
