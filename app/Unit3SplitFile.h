#pragma once
// The split dialog: one media file played in an embedded player, a start and
// an end mark set at the playing position, and OK appends a "Split" job that
// converts only the marked stretch.
#include <memory>

#include "app/ProfileGrid.h"
#include "app/TrackBarScale.h"
#include "framework/Controls.h"
#include "framework/Forms.h"

class IJobListHost;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TOpenDialog;
class TPanel;
class TTrackBar;
class TZAZuzoru;
class TcxButton;
class TcxCategoryRow;
class TcxEditorRow;
class TcxTextEdit;
class TcxVerticalGrid;

namespace Unit3SplitFile {
extern const char16_t* const MissingFilesMessage;
extern const char16_t* const EndBeforeStartMessage;
extern const char16_t* const CorrectEndMessage;
// hh:mm:ss.mmm, the hours unwrapped.
String FormatPlayTime(Int64 AMicroseconds);
// The marked stretch as the job stores it: its start and its length in
// microseconds, as decimal texts.
const String& StartText();
const String& LengthText();
}  // namespace Unit3SplitFile

class TForm3 : public TForm {
  QV_CLASS(TForm3, TForm)
 public:
  using TForm::TForm;
  ~TForm3() override;

  TPanel* Panel5 = nullptr;
  TZAZuzoru* Player1 = nullptr;
  TTrackBar* TrackBar1 = nullptr;
  TcxButton* ButtonAddFileToSplit = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TcxButton* ButtonPlay = nullptr;
  TcxButton* ButtonPause = nullptr;
  TcxButton* ButtonStop = nullptr;
  TcxButton* ButtonNextFrame = nullptr;
  TcxButton* ButtonPreviousFrame = nullptr;
  TcxButton* ButtonMarkStart = nullptr;
  TEdit* EditStart = nullptr;
  TcxButton* ButtonMarkEnd = nullptr;
  TEdit* EditEnd = nullptr;
  TLabel* LabelCurrentTime = nullptr;
  TPanel* PanelAPTS = nullptr;
  // "Output Format : ", spelled right: the dialog once showed "Ourput".
  TLabel* LabelOutputFormat = nullptr;
  TComboBox* ComboOutputFormat = nullptr;
  TGroupBox* GroupBoxProperties = nullptr;
  TcxVerticalGrid* cxVerticalGrid1 = nullptr;
  TcxCategoryRow* GridVideoCategory = nullptr;
  TLabel* LabelTargetFolder = nullptr;
  TcxTextEdit* OutputFolderEdit = nullptr;
  TcxButton* ButtonChooseOutputFolder = nullptr;
  TcxButton* ButtonOK = nullptr;
  TcxButton* ButtonCancel = nullptr;

  IJobListHost* JobListHost() const { return FHost; }
  void SetJobListHost(IJobListHost* AHost) { FHost = AHost; }
  // The folder the player's libraries are loaded from (the program's).
  const String& LibraryFolder() const { return FLibraryFolder; }
  void SetLibraryFolder(const String& AFolder) { FLibraryFolder = AFolder; }
  TcxEditorRow* GridRow(Integer ARow) const { return FGridRows[ARow]; }
  IProfileGrid& Grid() { return *FGrid; }
  void ShowOutputFolder(const String& AFolder);
  const String& OutputExtension() const { return FOutputExtension; }
  const TTrackBarScale& TrackScale() const { return FTrackScale; }

  Int64 StartTime() const { return FStartTime; }
  Int64 EndTime() const { return FEndTime; }
  const String& PlayerStatus() const { return FPlayerStatus; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void ComboOutputFormatChange(TObject* Sender);
  void ButtonAddFileToSplitClick(TObject* Sender);
  void Player1FileOpen(TObject* Sender, Int64 ADuration, Integer AFrameWidth, Integer AFrameHeight,
                       Integer& AScreenWidth, Integer& AScreenHeight);
  void Player1Position(TObject* Sender, Int64 APTS);
  // The player's state by its ordinal, so that the window's users need not
  // see the player's types.
  void Player1State(TObject* Sender, Integer APlayState);
  void TrackBar1Change(TObject* Sender);
  void ButtonPlayClick(TObject* Sender);
  void ButtonPauseClick(TObject* Sender);
  void ButtonStopClick(TObject* Sender);
  void ButtonNextFrameClick(TObject* Sender);
  void ButtonPreviousFrameClick(TObject* Sender);
  void ButtonMarkStartClick(TObject* Sender);
  void ButtonMarkEndClick(TObject* Sender);
  void ButtonChooseOutputFolderClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);
  void MuteOnTrack(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void UnmuteOnTrack(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  void Loaded() override;

 private:
  void AttachPlayerEvents();
  void DetachPlayerEvents();
  void OpenChosenFile();

  TcxEditorRow* FGridRows[GridRowCount] = {};
  std::unique_ptr<IProfileGrid> FGrid;
  IJobListHost* FHost = nullptr;
  String FLibraryFolder;
  String FOutputExtension;
  TTrackBarScale FTrackScale;
  Int64 FStartTime = 0, FEndTime = 0, TheAPTS = 0;
  Int64 TrackBarPosition = 0;
  String FPlayerStatus = u"nil";
  // The pause that parks the file at its start after the end reports
  // psPause: the status stays "Stop", so that Play opens the file afresh.
  bool FEndPausePending = false;
};

extern TForm3* Form3;
