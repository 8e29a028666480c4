#include "app/JobStarter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

#include "app/DVDAuthoring.h"
#include "app/JobFailure.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "app/OutputNaming.h"
#include "app/Settings.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "framework/Jpeg.h"
extern "C" {
#include <libavcodec/packet.h>  // the frames a raw output hands over
}
#include "media/FFDecoder.h"
#include "media/FFEncoder.h"
#include "media/FrameOutput.h"
#include "platform/ImageFiles.h"

TJobStarter::TJobStarter(TFFEncoder* AEncoder, TFrameOutputAdapter* AAdapter) : FEncoder(AEncoder), FOA(AAdapter) {
  FFEncode::InitInputOptions(FInputOptions);
  if (FOA) BindAdapter();
}

void TJobStarter::BindAdapter() {
  FOA->OnWriteFrame = [this](TObject* Sender, POutputFrameInfo AInfo) { FOAWriteFrame(Sender, AInfo); };
  FOA->OnWriteClose = [this](TObject* Sender) { FOAWriteClose(Sender); };
}

TJobStarter::~TJobStarter() {
  // An image job still under way writes its frames through this starter:
  // it stops here, as a stopped job does, rather than run on and drop them.
  if (FImageJob && JobRunning()) FEncoder->Stop(true);
  if (FOA) {
    // Unhooked once no call of the encoder's thread is under way; none
    // comes after. An adapter of the window's outlives the starter.
    TFrameOutputAdapter::THold hold(*FOA);
    FOA->OnWriteFrame = nullptr;
    FOA->OnWriteClose = nullptr;
  }
  // Its own adapter goes before what the frames are written with.
  FOwnedFOA.reset();
}

bool TJobStarter::JobRunning() const { return FEncoder->Working() && !FEncoder->Terminated(); }

bool TJobStarter::Fail(const String& AMessage) {
  FMessage = AMessage;
  return false;
}

bool TJobStarter::StartConvert(Integer ARecordIndex) {
  // The job before writes its frames through this starter's fields until it
  // ends: a start meanwhile changes nothing of it.
  if (JobRunning()) return Fail(StillRunningMessage);
  FMessage.clear();
  FStartRaised = false;
  FOutputOptions.VideoTag.clear();
  FSource.Width = 0;
  FSource.Height = 0;
  FSource.SlowFrameRate.clear();
  FSourceNames.clear();
  FCurrentOutputFileName.clear();
  FJPEGBmpDir.clear();
  FFramesWritten = 0;
  if (!FEncoder->AVLibLoaded() && !FEncoder->LoadAVLib(ProgramFolder)) return Fail(MissingLibrariesMessage);
  // "nativeeq" and "nativehue" need no registering: the engine knows them
  // by name in every filter chain it builds.
  String output;
  bool started = false, image = false;
  try {
    FRecord = ARecordIndex;
    TJobRecord& record = JobTable::Record(FRecord);
    const ListviewItemsInfo& job = record.Options;
    // A disc title's record shows its name; the engine reads the title.
    const String source = record.Kind == TJobKind::RipDVD ? job.DVDRipperSource : record.Source;
    output = record.OutputName();
    if (record.Kind != TJobKind::Join) FSourceNames = {source};
    image = record.ImageOutput();
    if (image) {
      started = ImageRoad(record, source, output);
    } else {
      FEncoder->SetPreviewBitmap(true);
      started = record.Kind == TJobKind::Join ? JoinRoad(record, output) : SingleRoad(record, source, output);
    }
  } catch (const Exception& e) {
    FEncoder->ClearTasks();
    FStartRaised = true;
    Fail(e.Message());
  }
  // A start refused while the last job runs leaves that job as it was.
  if (started) FImageJob = image;
  if (!started) FMessage = JobFailure::Explain(FMessage, FSourceNames, output);
  return started;
}

bool TJobStarter::ImageRoad(const TJobRecord& AJob, const String& ASource, const String& AOutput) {
  if (!FOA) {
    FOwnedFOA = std::make_unique<TFrameOutputAdapter>();
    FOA = FOwnedFOA.get();
    BindAdapter();
  }
  const String name = Format(u"a=%d", {FOA->Handle()});
  FrameOutput::RegisterOutputFormats();
  FEncoder->ClearTasks();
  const Integer task = FEncoder->AddTask(ASource, &FInputOptions);
  if (task < 0) return Fail(FEncoder->LastErrMsg());
  FSourceNames = {ASource};
  if (!SourcesHaveStreams(AJob, task, true)) {
    FEncoder->RemoveTask(task);
    return false;
  }
  // The frames are numbered from 1 in every run: written into a folder
  // that holds pictures already, they would replace the user's and mix
  // with them.
  // A disc title's "opendvd:" source is no file name: its frames are named
  // after its output ("Title 1_new").
  const String named = AJob.Kind == TJobKind::RipDVD ? AOutput : ASource;
  if (!OutputNaming::ClaimFrameFolder(ExtractFilePath(AOutput) + ChangeFileExt(ExtractFileName(named), String()),
                                      Settings::ConverterSettings(), FJPEGBmpDir)) {
    FEncoder->RemoveTask(task);
    return Fail(u"Cannot create the folder \"" + FJPEGBmpDir + u"\".");
  }
  FOA->Target = FJPEGBmpDir;
  FOutputOptions = TOutputOptions();
  FFEncode::InitOutputOptions(FOutputOptions);
  FOutputOptions.ForceFormat = u"rawrgb";
  FOutputOptions.VideoCodec = u"rawvideo";
  FOutputOptions.ExtOptions = u"pix_fmt=bgr24";
  if (!FEncoder->SetOutputFile(task, name, &FOutputOptions)) {
    const String why = FEncoder->LastErrMsg();
    FEncoder->RemoveTask(task);
    return Fail(why);
  }
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(pf24bit);
  FJpeg.reset();
  if (AJob.Output == u"JPEG") {
    FJpeg = std::make_unique<TJPEGImage>();
    FCurrentFileExtension = u"jpg";
  } else {
    FCurrentFileExtension = u"bmp";
  }
  FEncoder->Start(1);
  return true;
}

void TJobStarter::Probe(Integer ATask) {
  TFFDecoder* decoder = FEncoder->GetDecoders(ATask, 0);
  if (!decoder) return;
  for (Integer i = 0; i < decoder->StreamCount(); ++i) {
    if (!decoder->IsVideoStream(i)) continue;
    const TVideoStreamInfo info = decoder->GetVideoStreamInfos(i);
    FSource.Width = info.Width;
    FSource.Height = info.Height;
    FSource.FrameRate =
        info.FrameRate.den > 0 && info.FrameRate.num > 0
            ? static_cast<Integer>(std::lround(static_cast<double>(info.FrameRate.num) / info.FrameRate.den))
            : 25;
    FSource.SlowFrameRate =
        FSource.FrameRate == 0 ? IntToStr(info.FrameRate.num) + u"/" + IntToStr(info.FrameRate.den) : String();
    FSource.Aspect = info.AspectRatio;
    if (!(FSource.Aspect > 0)) FSource.Aspect = info.Height > 0 ? static_cast<double>(info.Width) / info.Height : 0;
    // The engine writes the picture as it is shown: a phone video turned on
    // its side is taller than wide.
    if (info.Sideways) {
      std::swap(FSource.Width, FSource.Height);
      if (FSource.Aspect > 0) FSource.Aspect = 1 / FSource.Aspect;
    }
  }
}

bool TJobStarter::DVDFolderFits(const TJobRecord& AJob, const String& AOutput) {
  if (!AJob.DVDOutput()) return true;
  // Refused before the conversion, not after it in the authoring.
  const String why = DVDAuthoring::DVDFolderRefusal(AOutput);
  return why.empty() || Fail(why);
}

bool TJobStarter::SourceHasSound(Integer ATask) {
  TFFDecoder* decoder = FEncoder->GetDecoders(ATask, 0);
  if (!decoder) return false;
  for (Integer i = 0; i < decoder->StreamCount(); ++i)
    if (decoder->IsAudioStream(i)) return true;
  return false;
}

bool TJobStarter::SourcesHaveStreams(const TJobRecord& AJob, Integer ATask, bool AVideo) {
  for (Integer f = 0;; ++f) {
    TFFDecoder* decoder = FEncoder->GetDecoders(ATask, f);
    if (!decoder || f >= static_cast<Integer>(FSourceNames.size())) return true;
    bool found = false;
    for (Integer i = 0; i < decoder->StreamCount() && !found; ++i)
      found = AVideo ? decoder->IsVideoStream(i) : decoder->IsAudioStream(i);
    if (!found) {
      // Left to the engine, a missing stream fails later and names another
      // cause ("Incorrect aspect ratio", "does not contain any stream").
      const String what = AVideo ? u"video" : u"audio";
      return Fail(u"The file \"" + FSourceNames[f] + u"\" has no " + what + u" stream.\n\rThe \"" + AJob.Output +
                  u"\" output needs one.");
    }
  }
}

String TJobStarter::TakeOutputName(TJobRecord& AJob, const String& AQueued) {
  int handle = -1;
  const String output = OutputNaming::ClaimOutputName(AQueued, FRecord, AJob.DVDOutput(), Settings::ConverterSettings(),
                                                      AJob.Traits().Thumbnail, handle);
  FOutputOptions.OutputHandle = handle;
  AJob.SetOutputName(output);
  return output;
}

bool TJobStarter::SetTakenOutput(Integer ATask, const String& AOutput) {
  int handle = FOutputOptions.OutputHandle;
  const bool set = FEncoder->SetOutputFile(ATask, AOutput, &FOutputOptions);
  FOutputOptions.OutputHandle = -1;
  // The engine writes through its own copy of the handle.
  if (set) {
    if (handle >= 0) ::close(handle);
  } else {
    OutputNaming::ReleaseOutputClaim(AOutput, handle);
  }
  return set;
}

ListviewItemsInfo TJobStarter::OptionsJob(const TJobRecord& AJob) const {
  ListviewItemsInfo job = AJob.Options;
  // A job dialog switched to an audio profile keeps the video rows of the
  // profile shown before; a picture of that size is no part of this job.
  if (AJob.Traits().AudioOnly) {
    job.VideoSize.clear();
    job.VideoCodec.clear();
    job.VideoBitrate.clear();
    job.FrameRate.clear();
  }
  return job;
}

bool TJobStarter::FinishOptions(const TJobRecord& AJob, Integer ATask) {
  const ListviewItemsInfo job = OptionsJob(AJob);
  const TProfileTraits& traits = AJob.Traits();
  if (traits.Disc) {
    if (!JobOutputOptions::ApplyDiscTarget(AJob.Output, job, FSource.Aspect, FOutputOptions))
      return Fail(u"'" + job.VideoSize + u"' is not a disc format");
  } else {
    JobOutputOptions::ApplyJobToOutputOptions(job, FSource, FOutputOptions);
    // A slide show keeps its own rate, one picture in several seconds; an
    // SWF carries its sound inside its pictures and holds only a few
    // seconds of it in one, so there it fails deep in the writing.
    if (!FSource.SlowFrameRate.empty() && FOutputOptions.FrameRate == FSource.SlowFrameRate && AJob.Output == u"SWF" &&
        !FSourceNames.empty() && JobOutputOptions::OutputHasVideo(job, FOutputOptions) && SourceHasSound(ATask))
      return Fail(u"The video of \"" + FSourceNames[0] +
                  u"\" shows fewer than one picture in two seconds, a frame rate that the \"" + AJob.Output +
                  u"\" output cannot keep: choose a frame rate for the job in place of \"Original Value\".");
    // Refused here rather than left to fail deep inside the engine.
    const String missing = JobOutputOptions::MissingEncoder(FOutputOptions);
    if (!missing.empty()) return Fail(missing);
  }
  if (traits.AudioOnly) FOutputOptions.ExtOptions = u"vn=1";
  if (FOutputOptions.ForceFormat == u"rawrgb" || FOutputOptions.ForceFormat == u"rawmjpeg")
    FrameOutput::RegisterOutputFormats();
  // Checked before the output is opened, so a refused job writes nothing.
  return SourcesHaveStreams(AJob, ATask, JobOutputOptions::OutputHasVideo(job, FOutputOptions));
}

bool TJobStarter::JoinRoad(TJobRecord& AJob, const String& AQueued) {
  FEncoder->ClearTasks();
  FSourceNames.clear();
  for (Integer i = 0; i <= JoinFileCount; ++i) {
    const String name = JobTable::GetJoinFile(FRecord, i);
    if (name.empty()) continue;
    // Named before it is opened: a refusal names it.
    FSourceNames.push_back(name);
    if (FEncoder->TasksCount() == 0) {
      if (FEncoder->AddTask(name, &FInputOptions) < 0) return Fail(FEncoder->LastErrMsg());
      Probe(0);
    } else if (!FEncoder->AddInputFile(0, name, &FInputOptions)) {
      // The join list is capped where it is saved, so a refusal here is a
      // source that cannot be opened: no join without it.
      const String why = FEncoder->LastErrMsg();
      FEncoder->ClearTasks();
      return Fail(why);
    }
  }
  if (FEncoder->TasksCount() == 0) return Fail(u"The join list is empty.");
  FOutputOptions = TOutputOptions();
  FFEncode::InitOutputOptions(FOutputOptions);
  FOutputOptions.VideoFilters.clear();
  if (!FinishOptions(AJob, 0)) {
    FEncoder->ClearTasks();
    return false;
  }
  FOutputOptions.Join = true;
  const String output = TakeOutputName(AJob, AQueued);
  if (!DVDFolderFits(AJob, output)) {
    OutputNaming::ReleaseOutputClaim(output, FOutputOptions.OutputHandle);
    FEncoder->ClearTasks();
    return false;
  }
  if (!SetTakenOutput(0, output)) {
    const String why = FEncoder->LastErrMsg();
    FEncoder->ClearTasks();
    return Fail(why);
  }
  FCurrentOutputFileName = output;
  FEncoder->Start(1);
  return true;
}

bool TJobStarter::SingleRoad(TJobRecord& AJob, const String& ASource, const String& AQueued) {
  FEncoder->ClearTasks();
  const Integer task = FEncoder->AddTask(ASource, &FInputOptions);
  if (task < 0) return Fail(FEncoder->LastErrMsg());
  FSourceNames = {ASource};
  FSource.FrameRate = 25;
  FSource.SlowFrameRate.clear();
  Probe(task);
  FOutputOptions = TOutputOptions();
  FFEncode::InitOutputOptions(FOutputOptions);
  FOutputOptions.VideoFilters.clear();
  if (!FinishOptions(AJob, task)) {
    FEncoder->RemoveTask(task);
    return false;
  }
  const String output = TakeOutputName(AJob, AQueued);
  if (!DVDFolderFits(AJob, output)) {
    OutputNaming::ReleaseOutputClaim(output, FOutputOptions.OutputHandle);
    FEncoder->RemoveTask(task);
    return false;
  }
  if (!SetTakenOutput(task, output)) {
    FMessage = FEncoder->LastErrMsg();
    FEncoder->RemoveTask(task);
    return false;
  }
  FCurrentOutputFileName = output;
  FEncoder->Start(1);
  return true;
}

void TJobStarter::FOAWriteFrame(TObject*, TOutputFrameInfo* AFrameInfo) {
  if (!FBitmap || !AFrameInfo || !AFrameInfo->Packet) return;
  const Integer w = AFrameInfo->Width, h = AFrameInfo->Height;
  const Int64 rowBytes = static_cast<Int64>(w) * 3;
  // A packet shorter than its rows claim is not read past its end.
  if (w <= 0 || h <= 0 || AFrameInfo->Packet->size < rowBytes * h) return;
  const unsigned char* data = AFrameInfo->Packet->data;
  const String file = FJPEGBmpDir + u"/" + IntToStr(AFrameInfo->FrameNumber) + u"." + FCurrentFileExtension;
  std::vector<qvFiles::TPiece> pieces;
  std::vector<unsigned char> head;
  if (FCurrentFileExtension == u"jpg" && FJpeg) {
    FBitmap->SetSize(w, h);
    for (Integer y = 0; y < h; ++y)
      std::memcpy(FBitmap->ScanLine(y), data + rowBytes * y, static_cast<size_t>(rowBytes));
    if (!FFramePicture) FFramePicture = std::make_unique<TMemoryStream>();
    TMemoryStream& picture = *FFramePicture;
    picture.SetPosition(0);
    FJpeg->Assign(FBitmap.get());
    FJpeg->SaveToStream(&picture);
    // Only what this frame wrote: a larger frame before leaves its tail in
    // the memory, not in the file.
    pieces.push_back({picture.Memory(), static_cast<size_t>(picture.Position())});
  } else {
    // The packet's rows are the BMP's rows already (24-bit, blue first):
    // written from where they lie, bottom row first, after the headers the
    // bitmap's own BMP writer writes. A frame copied into a bitmap, then
    // into the file's bytes, then into a buffer cost three passes over each
    // frame's 2.7 MB (for 1280 x 720) that the ffmpeg command never makes.
    head = qvGdi::BmpHeaders(w, h, 24);
    static const unsigned char Zeros[3] = {};
    const size_t padding = static_cast<size_t>((4 - rowBytes % 4) % 4);
    pieces.reserve(1 + static_cast<size_t>(h) * (padding ? 2 : 1));
    pieces.push_back({head.data(), head.size()});
    for (Integer y = h - 1; y >= 0; --y) {
      pieces.push_back({data + rowBytes * y, static_cast<size_t>(rowBytes)});
      if (padding) pieces.push_back({Zeros, padding});
    }
  }
  try {
    WriteFrameFile(file, pieces);
  } catch (const EInOutError& e) {
    // The frames before it stay, as a cut-short conversion's output does:
    // the user learns where and how many.
    throw EInOutError(e.Message() + u" " + FramesKept(u"before it"));
  }
  ++FFramesWritten;
}

String TJobStarter::FramesKept(const String& ABefore) const {
  const Integer frames = FFramesWritten;
  const String folder = u"\"" + FJPEGBmpDir + u"\"";
  if (frames == 0) return u"No frame was written " + ABefore + u" into the folder " + folder + u".";
  if (frames == 1) return u"The folder " + folder + u" keeps the frame written " + ABefore + u".";
  return u"The folder " + folder + u" keeps the " + IntToStr(frames) + u" frames written " + ABefore + u".";
}

void TJobStarter::WriteFrameFile(const String& AFile, const std::vector<qvFiles::TPiece>& APieces) {
  // Written here rather than through a stream, so that the cause of a
  // failure (a full disk) can be named and a half-written frame removed.
  const std::string name = qvFiles::SystemName(AFile);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw EInOutError(u"Cannot create the frame \"" + AFile + u"\": " + SystemErrorText(errno) + u".");
  int error = qvFiles::WriteAll(fd, APieces);
  if (::close(fd) != 0 && !error) error = errno;
  if (!error) return;
  ::unlink(name.c_str());
  throw EInOutError(u"Cannot write the frame \"" + AFile + u"\": " + SystemErrorText(error) + u".");
}

String TJobStarter::SystemErrorText(int AError) {
  switch (AError) {
    case ENOSPC: return u"no space left on the device";
    case EDQUOT: return u"the disk quota is exhausted";
    case EFBIG: return u"the file is too large for the device";
    case EROFS: return u"the device is read-only";
    case EACCES:
    case EPERM: return u"permission denied";
    default: return UTF8ToString(std::strerror(AError));
  }
}

void TJobStarter::FOAWriteClose(TObject*) {
  FBitmap.reset();
  FJpeg.reset();
  FFramePicture.reset();
}
