// The main window's player panel: it plays the source of the selected job,
// seeks with its track bar, sets the volume and saves snapshots.
#include "app/DVDPlugIn.h"
#include "app/JobTable.h"
#include "app/PlayerPanel.h"
#include "app/Unit1Main.h"
#include "app/Unit1Player.h"
#include "app/Unit3SplitFile.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "framework/Dialogs.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "ui/controls/cxButtons.h"

using namespace Unit1Main;

void TForm1::BindPlayerEvents() {
  Unit1Player::TPlayerEvents events;
  events.FileOpen = [this](Int64 ADuration, Integer& AWidth, Integer& AHeight) {
    PlayerFileOpen(this, ADuration, 0, 0, AWidth, AHeight);
  };
  events.Position = [this](Int64 APTS) { PlayerPosition(this, APTS); };
  events.State = [this](Integer AState) { PlayerState(this, AState); };
  Unit1Player::BindPlayerEvents(Player, events);
  TrackBar2->SetOnMouseUp(TMouseEvent(this, &TForm1::TrackBar2MouseUp));
}

void TForm1::SplitVideoClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  if (!CheckAVLibs() || !Form3) return;
  // The dialog's player binds SDL from the same folder, which one player
  // binds at a time: this one lets it go until its next play. The dialog's
  // lets it go as it closes.
  Unit1Player::ReleaseSDL(Player);
  Form3->TrackBar1->SetSelStart(0);
  Form3->TrackBar1->SetSelEnd(0);
  Form3->OpenDialog1->SetFileName(String());
  Form3->ShowModal();
}

void TForm1::PlaySelectedFile() {
  isPlaying = false;
  PanelPlay->SetVisible(true);
  TListItem* row = ListView1->Selected();
  if (!row) return;
  String file = Cell(row, jcSource);
  const Integer record = JobDialog::RecordIndex(row);
  if (record >= 0 && JobTable::Record(record).Kind == TJobKind::RipDVD) file = JobTable::Job(record).DVDRipperSource;
  if (!Unit1Player::LoadPlayer(Player, ProgramFolder)) return;
  if (!DVDPlugIn::IsDVDPlugInLoaded() && !DVDPlugIn::LoadDVDPlugIn(ProgramFolder, DVDPlugIn::PlugInKey())) return;
  // "nativeeq" and "nativehue" need no registering: the player runs them
  // by name in the chain it builds.
  isPlaying = Unit1Player::OpenFile(Player, file, PanelPlay->Handle(), FLiveFilters->VideoFilters(), FAudioVolume);
}

void TForm1::StopPlaying() {
  PanelPlay->SetVisible(false);
  Unit1Player::StopPlayer(Player, false);
}

void TForm1::ButtonPlayClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  PlaySelectedFile();
}

void TForm1::ButtonPauseClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  Unit1Player::TogglePause(Player);
}

void TForm1::ButtonStopClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  StopPlaying();
}

void TForm1::ButtonVolumeClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  const TPoint p = ButtonVolume->ClientToScreen(TPoint{0, 0});
  PopupMenuVolume->Popup(p.X - 20, p.Y - 20);
}

void TForm1::VolumeMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  PlayerPanel::TVolumeChoice choice{};
  if (!item || !PlayerPanel::VolumeOfTag(item->Tag(), choice)) return;
  FAudioVolume = choice.Volume;
  Unit1Player::SetVolume(Player, choice.Volume);
  ButtonVolume->Glyph()->LoadFromResourceName(HInstance, choice.Glyph);
  Refresh();
}

void TForm1::ButtonSnapshotClick(TObject*) {
  if (BatchRunning) return ShowBusyMessage();
  TListItem* row = ListView1->Selected();
  if (!row || !isPlaying) return;
  const String name = PlayerPanel::SaveSnapshot(Player, Cell(row, jcTarget));
  if (!name.empty()) StatusBar1->Panels()->Items(2)->SetText(ExtractFileName(name) + u" saved");
}

void TForm1::PlayerFileOpen(TObject*, Int64 ADuration, Integer, Integer, Integer& AScreenWidth,
                            Integer& AScreenHeight) {
  AScreenWidth = PanelPlay->Width();
  AScreenHeight = PanelPlay->Height();
  FDuration = ADuration;
  FTrackScale.SetDuration(ADuration);
  FTrackChanging = true;
  TrackBar2->SetFrequency(5);
  TrackBar2->SetTickStyle(tsAuto);
  TrackBar2->SetMax(FTrackScale.Range());
  TrackBar2->SetSelStart(0);
  TrackBar2->SetSelEnd(0);
  TrackBar2->SetSliderVisible(ADuration > 0);
  TrackBar2->SetPosition(0);
  FTrackChanging = false;
}

void TForm1::PlayerPosition(TObject*, Int64 APTS) {
  if (APTS >= 0 && FDuration > 0) TrackBar2->SetSelEnd(FTrackScale.PositionOf(APTS));
}

void TForm1::SeekToThumb() { Unit1Player::Seek(Player, FTrackScale.MicrosecondsOf(TrackBar2->Position())); }

// The thumb is followed while it is dragged; the seek comes on release.
void TForm1::TrackBar2Change(TObject*) {
  if (FTrackChanging) return;
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (GetAsyncKeyState(primary) & 0x8000) return;
  SeekToThumb();
}

// A release where the drag left the thumb tells the bar no change.
void TForm1::TrackBar2MouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  const TMouseButton primary = GetSystemMetrics(SM_SWAPBUTTON) ? mbRight : mbLeft;
  if (Button == primary && !FTrackChanging && !Unit1Player::IsStopped(Player)) SeekToThumb();
}

void TForm1::PlayerState(TObject*, Integer APlayState) {
  if (Unit1Player::IsStop(APlayState)) {
    PanelPlay->Invalidate();
    PanelPlay->Update();
  } else if (Unit1Player::IsEnd(APlayState)) {
    Unit1Player::Rewind(Player);
  }
}
