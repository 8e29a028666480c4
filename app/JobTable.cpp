/*
 * Keeps the job records and join lists in one set of tables for the whole process, reached by job
 * index. A settings grid is copied into a record and back through numbered fields, so a grid row
 * and a record field share one number. Writers finish by setting the output name, which brings the
 * disc folder and the target into line with it. Index checks raise an error, while a full list or
 * too long a join is reported through a message.
 */
#include "app/JobTable.h"

#include <memory>

#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"

namespace {

// Each record and source list is made when first asked for: a full table
// (a join list alone is 100 strings) came to about 430 KiB, which every
// process held from its first job on.
struct TTables {
  std::unique_ptr<TJobRecord> Jobs[JobTableCount];
  std::unique_ptr<JoinFileListing> Joins[JobTableCount];
};

TTables& Tables() {
  static TTables tables;
  return tables;
}

// Fills an empty entry on first use and returns the object. Its address stays the same from then
// on, as entries are never replaced, only assigned to.
template <class T>
T& Made(std::unique_ptr<T>& AEntry) {
  if (!AEntry) AEntry = std::make_unique<T>();
  return *AEntry;
}

void CheckJobIndex(Integer index) {
  if (index < 0 || index >= JobTableCount) throw ERangeError(Format(u"Job index out of range (%d)", {index}));
}

}  // namespace

String& ListviewItemsInfo::Field(Integer index) {
  // The order is fixed by the grid: SaveGridToJob and LoadJobToGrid pass the row number as the
  // index, so row 2 must be OutputFile. Moving an entry would put values into the wrong fields.
  String* fields[JobFieldCount] = {
      &FileQuality,  &SourceFile,   &OutputFile,      &VideoSize,       &VideoCodec, &VideoBitrate,
      &FrameRate,    &Contrast,     &Brightness,      &Rotate,          &Flip,       &DeInterlace,
      &EnableVideo,  &KeepAspect,   &LetterBox,       &HighDefinition,  &AudioCodec, &AudioBitrate,
      &SamplingRate, &AudioChannel, &AudioVolume,     &SyncAudio,       &MuteAudio,  &TimeStart,
      &TimeLength,   &ComboBoxText, &MagicTableIndex, &DVDRipperSource, &DVDName,    &DVDFolderIfNeeded};
  if (index < 0 || index >= JobFieldCount) throw ERangeError(Format(u"Job field out of range (%d)", {index}));
  return *fields[index];
}

const String& ListviewItemsInfo::Field(Integer index) const {
  // The other overload only picks an address and writes nothing, so one table serves both.
  return const_cast<ListviewItemsInfo*>(this)->Field(index);
}

const TProfileTraits& TJobRecord::Traits() const { return ProfileTable::Traits(Output); }

bool TJobRecord::ImageOutput() const { return Traits().Pictures; }

bool TJobRecord::DVDOutput() const { return Traits().DiscFolder; }

void TJobRecord::SetOutputName(const String& AName) {
  Options.OutputFile = AName;
  Options.DVDFolderIfNeeded = ChangeFileExt(AName, String());
  // The format in Output decides this, so it must be set before. With "/v/clip.mpg" the folder is
  // "/v/clip"; a DVD job shows that folder, others the full file name.
  Target = DVDOutput() ? Options.DVDFolderIfNeeded : AName;
}

namespace JobTable {

TJobRecord& Record(Integer index) {
  CheckJobIndex(index);
  return Made(Tables().Jobs[index]);
}

ListviewItemsInfo& Job(Integer index) { return Record(index).Options; }

String KindCaption(TJobKind kind) {
  switch (kind) {
    case TJobKind::Convert: return u"Convert";
    case TJobKind::Split: return u"Split";
    case TJobKind::Join: return u"Join";
    case TJobKind::RipDVD: return u"Rip DVD";
  }
  return String();
}

JoinFileListing& JoinList(Integer index) {
  CheckJobIndex(index);
  return Made(Tables().Joins[index]);
}

// Emptied in place: references handed out stay valid.
void ClearJobTables() {
  for (auto& job : Tables().Jobs)
    if (job) *job = TJobRecord();
  for (auto& join : Tables().Joins)
    if (join) *join = JoinFileListing();
}

// Held indexes 0, 1 and 3 give 2. The index is neither reserved nor emptied here, so a record used
// before still has its old values.
Integer NewJobIndex(const std::vector<Integer>& heldIndexes, String& message) {
  bool held[JobTableCount] = {};
  for (Integer i : heldIndexes)
    if (i >= 0 && i < JobTableCount) held[i] = true;
  for (Integer i = 0; i < JobTableCount; ++i)
    if (!held[i]) return i;
  message = Format(u"The job list is full: it holds at most %d jobs.", {JobTableCount});
  return -1;
}

void SaveGridToJob(const IProfileGrid& grid, Integer jobIndex, Integer profileIndex, const TJobDialogFields* dialog) {
  ListviewItemsInfo& job = Job(jobIndex);
  for (Integer row = 0; row < GridRowCount; ++row) job.Field(row) = grid.RowValue(row);
  if (dialog) {
    job.ComboBoxText = dialog->ComboBoxText;
    job.TimeStart = dialog->TimeStart;
    job.TimeLength = dialog->TimeLength;
    job.DVDRipperSource = dialog->DVDRipperSource;
    job.DVDName = dialog->DVDName;
  }
  job.MagicTableIndex = IntToStr(profileIndex);
  // The loop wrote OutputFile directly; this call makes the folder and the target follow it.
  Record(jobIndex).SetOutputName(job.OutputFile);
}

void LoadJobToGrid(IProfileGrid& grid, Integer jobIndex) {
  const ListviewItemsInfo& job = Job(jobIndex);
  for (Integer row = 0; row < GridRowCount; ++row) {
    if (row == grSourceFile || row == grOutputFile) grid.SetRowItems(row, {job.Field(row)});
    grid.SetRowValue(row, job.Field(row));
  }
}

bool SaveJoinList(const std::vector<String>& names, Integer jobIndex, String& message) {
  JoinFileListing& list = JoinList(jobIndex);
  // The smaller limit counts: 20 names pass, 21 are refused before any entry is changed.
  const Integer limit = JoinEngineLimit < JoinFileCount ? JoinEngineLimit : JoinFileCount;
  if (static_cast<Integer>(names.size()) > limit) {
    message = Format(u"A join takes at most %d files; %d were given.", {limit, static_cast<Integer>(names.size())});
    return false;
  }
  // Runs over all 100 places, so that a shorter join leaves no names of a longer one behind.
  for (Integer i = 0; i < JoinFileCount; ++i)
    list.File[i] = i < static_cast<Integer>(names.size()) ? names[i] : String();
  return true;
}

String GetJoinFile(Integer jobIndex, Integer position) {
  if (position < 0 || position >= JoinFileCount) return String();
  CheckJobIndex(jobIndex);
  // Asking makes no list.
  const std::unique_ptr<JoinFileListing>& list = Tables().Joins[jobIndex];
  return list ? list->File[position] : String();
}

}  // namespace JobTable
