#pragma once
// Starting one job of the job list as a conversion task of the encoder: the
// road it takes (image sequence, join or single source), its probed source
// facts and its output options. Window-free: the main window shows what
// StartConvert reports.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/JobOutputOptions.h"
#include "core/Types.h"
#include "media/FFEncode.h"

class TFFEncoder;
class TFrameOutputAdapter;
class TBitmap;
class TMemoryStream;
class TJPEGImage;
class TObject;
struct TJobRecord;
struct TOutputFrameInfo;
namespace qvFiles {
struct TPiece;
}

class TJobStarter {
 public:
  // Image jobs hand their frames to the adapter; without one the starter
  // makes its own.
  explicit TJobStarter(TFFEncoder* AEncoder, TFrameOutputAdapter* AAdapter = nullptr);
  ~TJobStarter();

  // Where the media libraries are looked for first.
  String ProgramFolder;

  // Turns the job record into a task and starts it on one thread. False
  // when the job could not start; Message() then says why (the row reads
  // "Fail"). When the job's output name has been taken on disk since it was
  // queued (and overwriting is not allowed), the job writes the next free
  // name: the record's output file and Target then hold that name.
  bool StartConvert(Integer ARecordIndex);
  const String& Message() const { return FMessage; }
  // The start that failed ended in an error raised while it was set up (a
  // job text that is no number), not in a refusal of the engine.
  bool StartRaised() const { return FStartRaised; }

  // The job's options as handed to the encoder, and what was probed.
  const TOutputOptions& OutputOptions() const { return FOutputOptions; }
  const TSourceFacts& Source() const { return FSource; }
  const String& CurrentOutputFileName() const { return FCurrentOutputFileName; }
  // The sources of the job last started (a join's in their order).
  const std::vector<String>& SourceNames() const { return FSourceNames; }
  // Image road: the folder of the numbered frames, and their extension.
  const String& JPEGBmpDir() const { return FJPEGBmpDir; }
  const String& CurrentFileExtension() const { return FCurrentFileExtension; }
  // The frames of the image job last started written whole so far.
  Integer FramesWritten() const { return FFramesWritten; }
  // What the folder of an image job keeps: "The folder "..." keeps the 76
  // frames written before it."
  String FramesKept(const String& ABefore) const;

  static constexpr const char16_t* MissingLibrariesMessage =
      u"A required file is missing. Please re-install this software";
  static constexpr const char16_t* StillRunningMessage = u"The job before is still running.";

 private:
  bool Fail(const String& AMessage);
  // A job started by this starter is still under way on the encoder.
  bool JobRunning() const;
  void BindAdapter();
  bool ImageRoad(const TJobRecord& AJob, const String& ASource, const String& AOutput);
  bool JoinRoad(TJobRecord& AJob, const String& AQueued);
  bool SingleRoad(TJobRecord& AJob, const String& ASource, const String& AQueued);
  bool FinishOptions(const TJobRecord& AJob, Integer ATask);
  ListviewItemsInfo OptionsJob(const TJobRecord& AJob) const;
  bool SourcesHaveStreams(const TJobRecord& AJob, Integer ATask, bool AVideo);
  // True when the task's first source holds a sound stream.
  bool SourceHasSound(Integer ATask);
  // False, with the reason, for a DVD job whose folder dvdauthor cannot write into.
  bool DVDFolderFits(const TJobRecord& AJob, const String& AOutput);
  // The job's output name, taken for it (see OutputNaming::ClaimOutputName);
  // the taken file goes to the engine with the output.
  String TakeOutputName(TJobRecord& AJob, const String& AQueued);
  bool SetTakenOutput(Integer ATask, const String& AOutput);
  void Probe(Integer ATask);
  void FOAWriteFrame(TObject* Sender, TOutputFrameInfo* AFrameInfo);
  void FOAWriteClose(TObject* Sender);
  static void WriteFrameFile(const String& AFile, const std::vector<qvFiles::TPiece>& APieces);
  static String SystemErrorText(int AError);

  TFFEncoder* FEncoder;
  // The record of the job last started.
  Integer FRecord = -1;
  std::unique_ptr<TFrameOutputAdapter> FOwnedFOA;
  TFrameOutputAdapter* FOA = nullptr;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TJPEGImage> FJpeg;
  // A JPEG frame's bytes, kept from frame to frame: each frame is written
  // into the memory of the one before, not into fresh pages.
  std::unique_ptr<TMemoryStream> FFramePicture;
  TInputOptions FInputOptions;
  TOutputOptions FOutputOptions;
  TSourceFacts FSource;
  // The job's sources in the order of the task's inputs.
  std::vector<String> FSourceNames;
  String FMessage;
  bool FStartRaised = false;
  String FCurrentOutputFileName;
  String FJPEGBmpDir;
  String FCurrentFileExtension;
  // Counted on the encoder's thread, read on the main thread.
  std::atomic<Integer> FFramesWritten{0};
  // The job last started writes its frames through this starter.
  bool FImageJob = false;
};
