/*
 * Plays one file in an embedded player and turns two marked positions into a job for the stretch
 * between them. Choosing a file loads the player's libraries, attaches the events and opens it;
 * from then on the position event keeps TheAPTS current, and the mark buttons copy it into
 * FStartTime and FEndTime. FPlayerStatus, a text shared by the buttons and the state event,
 * decides whether Play resumes, reopens or does nothing. OK checks the marks, stops the player and
 * hands start and length to the job list. Closing, cancelling and confirming detach the events
 * before they stop the player.
 */
#include "app/Unit3SplitFile.h"

#include "app/FormFields.h"
#include "app/JobDialog.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "app/Unit2Convert.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "media/FFPlay.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

TForm3* Form3 = nullptr;

namespace Unit3SplitFile {

const char16_t* const MissingFilesMessage = u"A required file is missing. Please re-install this software";
// Shown as a warning when the end is marked; the longer text below is shown when OK refuses the
// marks.
const char16_t* const EndBeforeStartMessage = u"The End Time is less than or equal to the Start Time!";
const char16_t* const CorrectEndMessage =
    u"The End Time is less than or equal to the Start Time!\n\rPlease correct it.";

namespace {
// Shared by all instances of the dialog, not kept per form. FormCreate empties both, the mark
// buttons update them and OK writes them again from the marks.
String GStartText, GLengthText;
}  // namespace

// Works in whole units and cuts off the rest, so 1999999 gives 00:00:01.999. For 3725250000 the
// seconds are 3725, which split into 1 hour, 2 minutes and 5 seconds, and the remaining 250000
// microseconds give 250: 01:02:05.250.
String FormatPlayTime(Int64 AMicroseconds) {
  const Int64 seconds = AMicroseconds / 1000000;
  // Multiplied before dividing, since the remainder is below 1000000 and dividing first would give
  // 0.
  const Int64 milliseconds = (AMicroseconds % 1000000) * 1000 / 1000000;
  return Format(u"%.2d:%.2d:%.2d.%.3d", {seconds / 3600, seconds / 60 % 60, seconds % 60, milliseconds});
}

const String& StartText() { return GStartText; }
const String& LengthText() { return GLengthText; }

}  // namespace Unit3SplitFile

using namespace Unit3SplitFile;

namespace {

// The player handlers and the two mute handlers are not listed, because they are assigned in code
// by Loaded, AttachPlayerEvents and FormCreate.
constexpr TMethodEntry Form3Methods[] = {
    QV_METHOD(TForm3, FormCreate),
    QV_METHOD(TForm3, FormShow),
    QV_METHOD(TForm3, FormClose),
    QV_METHOD(TForm3, FormDestroy),
    QV_METHOD(TForm3, ComboOutputFormatChange),
    QV_METHOD(TForm3, ButtonAddFileToSplitClick),
    QV_METHOD(TForm3, TrackBar1Change),
    QV_METHOD(TForm3, ButtonPlayClick),
    QV_METHOD(TForm3, ButtonPauseClick),
    QV_METHOD(TForm3, ButtonStopClick),
    QV_METHOD(TForm3, ButtonNextFrameClick),
    QV_METHOD(TForm3, ButtonPreviousFrameClick),
    QV_METHOD(TForm3, ButtonMarkStartClick),
    QV_METHOD(TForm3, ButtonMarkEndClick),
    QV_METHOD(TForm3, ButtonChooseOutputFolderClick),
    QV_METHOD(TForm3, ButtonOKClick),
    QV_METHOD(TForm3, ButtonCancelClick),
};
const bool Form3Registered = (RegisterClass(TForm3::StaticClass()), true);

}  // namespace

QV_CLASS_IMPL_METHODS(TForm3, TForm, Form3Methods)

TForm3::~TForm3() {
  // The player's threads must not call into a dialog that is going.
  if (Player1) {
    DetachPlayerEvents();
    Player1->Stop(true);
  }
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  Panel5 = Find<TPanel>(this, u"Panel5");
  Player1 = Find<TZAZuzoru>(this, u"Player1");
  TrackBar1 = Find<TTrackBar>(this, u"TrackBar1");
  ButtonAddFileToSplit = Find<TcxButton>(this, u"ButtonAddFileToSplit");
  OpenDialog1 = Find<TOpenDialog>(this, u"OpenDialog1");
  ButtonPlay = Find<TcxButton>(this, u"ButtonPlay");
  ButtonPause = Find<TcxButton>(this, u"ButtonPause");
  ButtonStop = Find<TcxButton>(this, u"ButtonStop");
  ButtonNextFrame = Find<TcxButton>(this, u"ButtonNextFrame");
  ButtonPreviousFrame = Find<TcxButton>(this, u"ButtonPreviousFrame");
  ButtonMarkStart = Find<TcxButton>(this, u"ButtonMarkStart");
  EditStart = Find<TEdit>(this, u"EditStart");
  ButtonMarkEnd = Find<TcxButton>(this, u"ButtonMarkEnd");
  EditEnd = Find<TEdit>(this, u"EditEnd");
  LabelCurrentTime = Find<TLabel>(this, u"LabelCurrentTime");
  PanelAPTS = Find<TPanel>(this, u"PanelAPTS");
  LabelOutputFormat = Find<TLabel>(this, u"LabelOutputFormat");
  ComboOutputFormat = Find<TComboBox>(this, u"ComboOutputFormat");
  GroupBoxProperties = Find<TGroupBox>(this, u"GroupBoxProperties");
  cxVerticalGrid1 = Find<TcxVerticalGrid>(this, u"cxVerticalGrid1");
  GridVideoCategory = Find<TcxCategoryRow>(this, u"GridVideoCategory");
  LabelTargetFolder = Find<TLabel>(this, u"LabelTargetFolder");
  OutputFolderEdit = Find<TcxTextEdit>(this, u"OutputFolderEdit");
  ButtonChooseOutputFolder = Find<TcxButton>(this, u"ButtonChooseOutputFolder");
  ButtonOK = Find<TcxButton>(this, u"ButtonOK");
  ButtonCancel = Find<TcxButton>(this, u"ButtonCancel");
  JobDialog::FindGridRows(this, FGridRows);
  FGrid = std::make_unique<TDialogGrid>(FGridRows);
  FLibraryFolder = ProgramFolder();
  // The file's length is known once it is open.
  Player1->OnFileOpen = TFileOpenEvent(this, &TForm3::Player1FileOpen);
}

// Called at each opening, because the paths that close the dialog detach these events again.
void TForm3::AttachPlayerEvents() {
  Player1->OnPosition = TPositionEvent(this, &TForm3::Player1Position);
  // A lambda is used because Player1State takes the state as an Integer. It captures this, so it
  // must not outlive the dialog.
  Player1->OnState = [this](TObject* Sender, TPlayState AState) { Player1State(Sender, AState); };
}

// Leaves OnFileOpen alone: Loaded sets it once, and AttachPlayerEvents would not restore it for
// the next file.
void TForm3::DetachPlayerEvents() {
  Player1->OnPosition = nullptr;
  Player1->OnState = nullptr;
  Player1->OnVideoHook = nullptr;
  Player1->OnFrameHook = nullptr;
  Player1->OnAudioHook = nullptr;
}

void TForm3::FormCreate(TObject*) {
  FGrid->SetStandardRowsFilled(false);
  OpenDialog1->SetFilter(Unit2Convert::GetOpenDialogFilter());
  GStartText.clear();
  GLengthText.clear();
  TrackBar1->SetShowSelRange(true);
  // Neither "Play" nor "Pause", so the first click on Play goes on to the check for a chosen file.
  FPlayerStatus = u"nil";
  // Sound is off while the mouse button is held on the track bar, so that dragging through the
  // file stays silent.
  TrackBar1->SetOnMouseDown(TMouseEvent(this, &TForm3::MuteOnTrack));
  TrackBar1->SetOnMouseUp(TMouseEvent(this, &TForm3::UnmuteOnTrack));
  ComboOutputFormat->SetItemIndex(ProfileTable::FillFormatCombo(ComboOutputFormat->Items()));
  ShowOutputFolder(Settings::ConverterSettings().Form3OutputFolder);
}

void TForm3::ShowOutputFolder(const String& AFolder) { JobDialog::ShowOutputFolder(OutputFolderEdit, AFolder); }

void TForm3::FormShow(TObject*) {
  JobDialog::ShowProfile(*FGrid, FHost, ComboOutputFormat->Text());
  // Setting 0 causes no seek, since TrackBar1Change ignores that position.
  TrackBar1->SetPosition(0);
  TrackBarPosition = 0;
  EditStart->SetText(u"00:00:00");
  EditEnd->SetText(u"00:00:00");
}

void TForm3::FormClose(TObject*, TCloseAction&) {
  // Detached first, so that the stop below no longer changes FPlayerStatus or the time panel.
  DetachPlayerEvents();
  Player1->Stop(false);
  // SDL's library is bound by one player at a time: the main window's
  // player binds it again at its next play.
  Player1->UnloadSDLLib();
  Panel5->Invalidate();
  TrackBar1->SetPosition(0);
}

void TForm3::FormDestroy(TObject*) {}

void TForm3::ComboOutputFormatChange(TObject*) {
  JobDialog::ChangeProfile(*FGrid, FHost, ComboOutputFormat->Text(), GridVideoCategory);
}

void TForm3::OpenChosenFile() {
  // A flag left over from the previous file would swallow the first real pause of this one.
  FEndPausePending = false;
  // Attached before Open, so that the first states and positions of the file are not missed.
  AttachPlayerEvents();
  Player1->Open(OpenDialog1->FileName(), Panel5->Handle(), false);
}

void TForm3::ButtonAddFileToSplitClick(TObject*) {
  if (!OpenDialog1->Execute()) return;
  TrackBar1->SetSelStart(0);
  TrackBar1->SetSelEnd(0);
  // Marks belong to one file. With both at 0 the start is not below the end, so OK refuses until
  // an end has been marked.
  FStartTime = FEndTime = 0;
  EditStart->SetText(u"00:00:00");
  EditEnd->SetText(u"00:00:00");
  TrackBar1->SetPosition(0);
  FPlayerStatus = u"Play";
  Player1->SetMute(false);
  // The libraries have to be loaded before OpenChosenFile can use the player; without them the
  // dialog closes.
  if (!Player1->LoadAVLib(FLibraryFolder, true)) {
    JobDialog::ShowInformation(MissingFilesMessage);
    Close();
    return;
  }
  OpenChosenFile();
}

void TForm3::Player1FileOpen(TObject*, Int64 ADuration, Integer, Integer, Integer&, Integer&) {
  // The scale needs the duration before it can give the bar its range, and TrackBar1Change later
  // uses the same scale to turn a position back into microseconds.
  FTrackScale.SetDuration(ADuration);
  TrackBar1->SetMax(FTrackScale.Range());
}

void TForm3::Player1Position(TObject*, Int64 APTS) {
  // Value and caption change together, so a mark takes a time and a text that belong to the same
  // moment.
  TheAPTS = APTS;
  PanelAPTS->SetCaption(FormatPlayTime(APTS));
}

void TForm3::Player1State(TObject*, Integer APlayState) {
  switch (APlayState) {
    case psPause:
      // This pause comes from the psEnd case, not from the user, so the status stays "Stop" and
      // only the flag is used up.
      if (FEndPausePending) {
        FEndPausePending = false;
        break;
      }
      FPlayerStatus = u"Pause";
      break;
    case psStop: FPlayerStatus = u"Stop"; break;
    case psEnd:
      // The file stays open, paused at its start, so that the panel shows
      // its first picture instead of going black; a stop here would close
      // it before the pause and the seek could take effect.
      FPlayerStatus = u"Stop";
      // Set before Pause, so that it is in place when the report arrives. If the player is already
      // paused no report is awaited, and a set flag would swallow a later pause by the user.
      FEndPausePending = !Player1->Paused();
      Player1->Pause();
      Player1->Seek(TSeekFlags{sfAny}, false, 0);
      break;
    default: break;
  }
}

void TForm3::TrackBar1Change(TObject*) {
  const Integer position = TrackBar1->Position();
  // The reset code sets 0 at several places, and none of them should start a seek.
  if (position == 0) return;
  // Runs other waiting handlers, which may move the bar; the seek still uses the position read
  // above.
  Application->ProcessMessages();
  Player1->Seek(TSeekFlags{sfFrame}, true, FTrackScale.MicrosecondsOf(position));
}

void TForm3::MuteOnTrack(TObject*, TMouseButton, TShiftState, Integer, Integer) { Player1->SetMute(true); }

void TForm3::UnmuteOnTrack(TObject*, TMouseButton, TShiftState, Integer, Integer) { Player1->SetMute(false); }

void TForm3::ButtonPlayClick(TObject*) {
  // Comes before the early returns, because stepping to a frame leaves the sound muted.
  Player1->SetMute(false);
  if (FPlayerStatus == u"Play") return;
  if (FPlayerStatus == u"Pause") {
    Player1->TogglePause();
    FPlayerStatus = u"Play";
    return;
  }
  // Nothing chosen yet: nothing to play.
  if (OpenDialog1->FileName().empty()) return;
  TrackBar1->SetPosition(0);
  try {
    OpenChosenFile();
  } catch (const Exception&) {
  }
  FPlayerStatus = u"Play";
}

void TForm3::ButtonPauseClick(TObject*) {
  // TogglePause would resume a paused file, so a second click on Pause must not reach it.
  if (FPlayerStatus != u"Play") return;
  FPlayerStatus = u"Pause";
  Player1->TogglePause();
}

void TForm3::ButtonStopClick(TObject*) {
  FPlayerStatus = u"Stop";
  Player1->Stop(true);
  Panel5->Invalidate();
  TrackBar1->SetPosition(0);
}

void TForm3::ButtonNextFrameClick(TObject*) {
  Player1->SetMute(true);
  Player1->StepToNextFrame();
  // Makes the next Play resume from the frame shown instead of opening the file again.
  FPlayerStatus = u"Pause";
}

void TForm3::ButtonPreviousFrameClick(TObject*) {}

void TForm3::ButtonMarkStartClick(TObject*) {
  TrackBar1->SetSelStart(TrackBar1->Position());
  EditStart->SetText(PanelAPTS->Caption());
  FStartTime = TheAPTS;
  GStartText = IntToStr(FStartTime);
}

void TForm3::ButtonMarkEndClick(TObject*) {
  TrackBar1->SetSelEnd(TrackBar1->Position());
  EditEnd->SetText(PanelAPTS->Caption());
  FEndTime = TheAPTS;
  // With a start of 5000000 and an end of 12500000 the text is "7500000". An end that is not after
  // the start is still stored; the message only warns, and OK refuses it.
  GLengthText = IntToStr(FEndTime - FStartTime);
  if (FStartTime >= FEndTime) JobDialog::ShowInformation(EndBeforeStartMessage);
}

void TForm3::ButtonChooseOutputFolderClick(TObject*) {
  JobDialog::ChooseOutputFolderInto(OutputFolderEdit, Settings::ConverterSettings().Form3OutputFolder);
}

void TForm3::ButtonOKClick(TObject*) {
  const String source = OpenDialog1->FileName();
  if (source.empty()) {
    // Without a chosen file OK simply closes, with no message and no job.
    Close();
    return;
  }
  if (FStartTime >= FEndTime) {
    JobDialog::ShowInformation(CorrectEndMessage);
    return;
  }
  DetachPlayerEvents();
  Player1->Stop(false);
  if (!FHost) return;
  String message;
  const Integer index = JobDialog::NewJobIndex(*FHost, message);
  if (index < 0) {
    JobDialog::ShowInformation(message);
    return;
  }
  const String profile = ComboOutputFormat->Text();
  // Returns the profile's index and also puts its extension into FOutputExtension for the job row
  // below.
  const Integer profileIndex = JobDialog::ProfileOf(profile, FOutputExtension);
  // The stretch is what the marks say now: a start never marked is the
  // file's beginning (an empty start would convert the whole file), and a
  // start marked again after the end, or a mark of an earlier file, must not
  // leave a length that no longer fits.
  GStartText = IntToStr(FStartTime);
  // With no start marked and an end at 8000000, the job gets "0" and "8000000".
  GLengthText = IntToStr(FEndTime - FStartTime);
  TJobDialogFields fields;
  fields.TimeStart = GStartText;
  fields.TimeLength = GLengthText;
  JobDialog::AddJobRow(*FHost, index, TJobKind::Split, profile, profileIndex, *FGrid, source, OutputFolderEdit->Text(),
                       FOutputExtension, fields);
  JobDialog::ShowLastJob(*FHost, profile);
  Close();
}

void TForm3::ButtonCancelClick(TObject*) {
  DetachPlayerEvents();
  Player1->Stop(false);
  Close();
}
