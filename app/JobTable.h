#pragma once
// The process-wide job records and join source lists. A job-list row keeps
// its record index; the index is fixed when the job is added.
#include <vector>

#include "core/Types.h"

class IProfileGrid;
struct TProfileTraits;

constexpr Integer JobTableCount = 101;
constexpr Integer JobFieldCount = 30;
constexpr Integer JoinFileCount = 100;
// The most sources one join task of the encoder takes.
constexpr Integer JoinEngineLimit = 20;

struct ListviewItemsInfo {
  String FileQuality, SourceFile, OutputFile, VideoSize, VideoCodec, VideoBitrate, FrameRate;
  String Contrast, Brightness, Rotate, Flip, DeInterlace, EnableVideo, KeepAspect, LetterBox, HighDefinition;
  String AudioCodec, AudioBitrate, SamplingRate, AudioChannel, AudioVolume, SyncAudio, MuteAudio;
  String TimeStart, TimeLength, ComboBoxText, MagicTableIndex, DVDRipperSource, DVDName, DVDFolderIfNeeded;

  // Field i (0..29) in table order.
  String& Field(Integer index);
  const String& Field(Integer index) const;
};

// What a job does; the job list's "Task" cell names it.
enum class TJobKind { Convert, Split, Join, RipDVD };

// One job of the list: the job dialogs make it, the job starter reads it,
// and the list's row shows it in its "Task", "Output", "Source" and "Target"
// cells.
struct TJobRecord {
  TJobKind Kind = TJobKind::Convert;
  // The source as shown: the file (a join's first), a disc title's name.
  String Source;
  // The output format: "MP4", "MP3", "DVD", "BMP", "JPEG", ...
  String Output;
  // The output name as the list shows it (a DVD job's folder).
  String Target;
  // The settings grid's rows and the dialog's fields.
  ListviewItemsInfo Options;

  // What the output is: the traits of its profile.
  const TProfileTraits& Traits() const;
  // Numbered pictures, one file a frame.
  bool ImageOutput() const;
  // An MPEG that authoring turns into a disc folder.
  bool DVDOutput() const;
  // The name the job writes. Set here only (the job starter sets the name
  // really written): the options' output file and disc folder, and the
  // target, follow it. The output format is set first.
  const String& OutputName() const { return Options.OutputFile; }
  void SetOutputName(const String& AName);
};

struct JoinFileListing {
  String File[JoinFileCount];  // File1 .. File100
};

// What a job dialog adds to the grid's values; the main window has none.
struct TJobDialogFields {
  String ComboBoxText;
  String TimeStart, TimeLength;
  String DVDRipperSource, DVDName;
};

namespace JobTable {

// Record / source list i (0..100); other indexes raise ERangeError.
TJobRecord& Record(Integer index);
// The record's options.
ListviewItemsInfo& Job(Integer index);
JoinFileListing& JoinList(Integer index);
// The "Task" cell of a kind: "Convert", "Split", "Join", "Rip DVD".
String KindCaption(TJobKind kind);

// Empties every record and list (a fresh run; tests).
void ClearJobTables();

// The record index for a new job: the lowest that no row holds, so that it
// equals the new row's position while rows are only appended. -1 with
// message set when all records are held.
Integer NewJobIndex(const std::vector<Integer>& heldIndexes, String& message);

// Writes the record from the grid, the output name through SetOutputName;
// dialog fields when given (a job dialog), else those fields stay as they
// are (the main window).
void SaveGridToJob(const IProfileGrid& grid, Integer jobIndex, Integer profileIndex,
                   const TJobDialogFields* dialog = nullptr);
// Rows 0..22 of the grid take the record's fields; rows 1 and 2 get their
// text as their only item.
void LoadJobToGrid(IProfileGrid& grid, Integer jobIndex);

// Stores a join's sources under the index; false with message (and the list
// untouched) when there are more than a join can take.
bool SaveJoinList(const std::vector<String>& names, Integer jobIndex, String& message);
// The source at a position (0 = File1); empty outside 0..99.
String GetJoinFile(Integer jobIndex, Integer position);

}  // namespace JobTable
