/*
 * Opens a media file through the FFmpeg format library, or borrows a context opened elsewhere, and
 * describes its streams, programs and tags as records or as one text. The libraries must be loaded
 * first: LoadFile and SetFileHandle throw otherwise. Both close the former file, set FFileHandle
 * and have CountStreams refresh the cached counts and first-stream indexes, on which the stream
 * queries rely. FOwnHandle records whether CloseFile may close the context, and FCustomIO holds
 * the engine's own I/O where the library cannot open the source. Most failures pass through
 * Report, which keeps the last message and logs it.
 */
#include "media/FFDecoder.h"

#include <cerrno>
#include <cmath>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLoad.h"
#include "media/FFUtils.h"
#include "media/MyUtils.h"
#include "media/UnicodeProtocol.h"
#include "media/DVDInput.h"
#include "media/FFHelpers.h"

QV_CLASS_IMPL(TCustomDecoder, TFFBaseComponent)

namespace {

using namespace FFHelpers;

// The decoder converts audio with the resampling library and deinterlaces
// through a filter graph: both belong to its set beside the C library.
const TLibraries DecoderLibraries = TLibraries{avCodec, avFilter, avFormat, avUtil, swScale, swResample, myUtil};

// A null dictionary, a missing tag and an empty tag all give an empty string, so callers cannot
// tell them apart. With flags 0 the library matches the key without regard to case.
String Meta(const AVDictionary* ADict, const char* AKey) {
  const AVDictionaryEntry* e = ADict ? FFAPI::av_dict_get(ADict, AKey, nullptr, 0) : nullptr;
  return e ? U(e->value) : String();
}

// A tag that is missing or that TryStrToInt rejects counts as 0; the converted value is used only
// when the conversion succeeded.
Integer MetaInt(const AVDictionary* ADict, const char* AKey) {
  Integer value = 0;
  return TryStrToInt(Trim(Meta(ADict, AKey)), value) ? value : 0;
}

// Key names of the containers' tags, as the information text shows them.
const char* const KeyNames[][2] = {
    {"LEAD_PERFORMER", "performer"},
    {"PART_NUMBER", "track"},
    {"ALBUMARTIST", "album_artist"},
    {"TRACKNUMBER", "track"},
    {"DISCNUMBER", "disc"},
    {"Author", "artist"},
    {"X-CreationTime", "date"},
    {"CreationTime", "date"},
    {"SourceFilename", "filename"},
    {"X-Language", "language"},
    {"X-Disposition", "disposition"},
    {"X-Replaces", "replaces"},
    {"X-Depends", "depends"},
    {"X-Uses", "uses"},
    {"X-UsesFont", "usesfont"},
    {"WM/AlbumArtist", "album_artist"},
    {"WM/AlbumTitle", "album"},
    {"Author", "artist"},
    {"Description", "comment"},
    {"WM/Composer", "composer"},
    {"WM/EncodedBy", "encoded_by"},
    {"WM/EncodingSettings", "encoder"},
    {"WM/Genre", "genre"},
    {"WM/Language", "language"},
    {"WM/OriginalFilename", "filename"},
    {"WM/PartOfSet", "disc"},
    {"WM/Publisher", "publisher"},
    {"WM/Tool", "encoder"},
    {"WM/TrackNumber", "track"},
    {"WM/Track", "track"},
    {"WM/MediaStationCallSign", "service_provider"},
    {"WM/MediaStationName", "service_name"},
    {"IART", "artist"},
    {"ICMT", "comment"},
    {"ICOP", "copyright"},
    {"ICRD", "date"},
    {"IGNR", "genre"},
    {"ILNG", "language"},
    {"INAM", "title"},
    {"IPRD", "album"},
    {"IPRT", "track"},
    {"ISFT", "encoder"},
    {"ITCH", "encoded_by"},
    {"strn", "title"},
    {"TALB", "album"},
    {"TCOM", "composer"},
    {"TCON", "genre"},
    {"TCOP", "copyright"},
    {"TENC", "encoded_by"},
    {"TIT2", "title"},
    {"TLAN", "language"},
    {"TPE1", "artist"},
    {"TPE2", "album_artist"},
    {"TPE3", "performer"},
    {"TPOS", "disc"},
    {"TPUB", "publisher"},
    {"TRCK", "track"},
    {"TSSE", "encoder"},
    {"TDRL", "date"},
    {"TDRC", "date"},
    {"TDEN", "creation_time"},
    {"TSOA", "album-sort"},
    {"TSOP", "artist-sort"},
    {"TSOT", "title-sort"},
    {"TAL", "album"},
    {"TCO", "genre"},
    {"TT2", "title"},
    {"TEN", "encoded_by"},
    {"TP1", "artist"},
    {"TP2", "album_artist"},
    {"TP3", "performer"},
    {"TRK", "track"},
};

// The table is searched from the top with a case-sensitive comparison and the first match wins, so
// "TPE2" becomes "album_artist". A key that is not in the table is shown as it stands.
String KeyName(const char* AKey) {
  for (const auto& pair : KeyNames)
    if (std::strcmp(pair[0], AKey) == 0) return U(pair[1]);
  return U(AKey);
}

// Appends a heading and one line per tag, or nothing when there are no tags.
void MetadataBlock(std::vector<String>& ALines, const AVDictionary* ADict, const String& AIndent) {
  if (!ADict || FFAPI::av_dict_count(ADict) == 0) return;
  // The language is left out of the block, so a dictionary holding just that tag would leave a
  // heading with nothing under it.
  if (FFAPI::av_dict_count(ADict) == 1 && FFAPI::av_dict_get(ADict, "language", nullptr, 0)) return;
  ALines.push_back(AIndent + u"Metadata:");
  const AVDictionaryEntry* e = nullptr;
  // An empty key with the ignore-suffix flag matches each entry in turn. Passing the previous
  // entry back is what moves the walk on; a null one starts it.
  while ((e = FFAPI::av_dict_get(ADict, "", e, AV_DICT_IGNORE_SUFFIX))) {
    if (std::strcmp(e->key, "language") == 0) continue;
    ALines.push_back(Format(u"%s  %-16s: %s", {AIndent, KeyName(e->key), U(e->value)}));
  }
}

// Picks the shortest form that keeps two decimals, working on the value in rounded hundredths.
// 29.97 gives 2997, not a whole number, hence "29.97"; 25 gives 2500, hence "25"; 90000 gives
// 9000000, a multiple of 100000, hence "90k".
String RateText(double AValue, const char16_t* AUnit) {
  const long long v = std::llround(AValue * 100);
  if (v % 100) return Format(u", %3.2f %s", {AValue, String(AUnit)});
  if (v % (100 * 1000)) return Format(u", %1.0f %s", {AValue, String(AUnit)});
  return Format(u", %1.0fk %s", {AValue / 1000, String(AUnit)});
}

}  // namespace

// The event goes through the main thread unless the application turns that off. CountStreams is
// run here so that a decoder without a file reports -1 for its counts, not 0.
TCustomDecoder::TCustomDecoder(TComponent* AOwner) : TFFBaseComponent(AOwner) {
  FTriggerEventInMainThread = true;
  CountStreams();
}

// The file is closed here, before the base destructor gives up the component's hold on the
// libraries, because closing the context still needs the format library.
TCustomDecoder::~TCustomDecoder() { CloseFile(); }

// The component is passed along with the set, as in LoadAVLib and UnloadAVLib; the base destructor
// releases its holds by the same pointer.
bool TCustomDecoder::AVLibLoaded() const { return FFLoad::Loader()->Loaded(DecoderLibraries, this); }

bool TCustomDecoder::LoadAVLib(const String& APath) {
  // The loader's folder is the process's, set by the application for every
  // component: a decoder loaded with no folder (the default argument) keeps
  // it, as the player does, rather than send later loads to the search path.
  if (!APath.empty()) FFLoad::Loader()->SetLibraryPath(APath);
  // On failure the loader's message is copied to FLastErrMsg, so a caller reads it from the
  // decoder just like a file error. It is not logged here.
  const bool ok = FFLoad::Loader()->Load(DecoderLibraries, this);
  if (!ok) FLastErrMsg = FFLoad::Loader()->LastErrMsg();
  return ok;
}

void TCustomDecoder::UnloadAVLib() { FFLoad::Loader()->Unload(DecoderLibraries, this); }

// Keeps the text as the last error, whatever its level, and logs it under this component. Even a
// warning from a simple query therefore replaces an earlier error message.
void TCustomDecoder::Report(TLogLevel ALevel, const String& AText) {
  FLastErrMsg = AText;
  FFLog::FFLogger()->Log(this, ALevel, AText);
}

namespace {
// Throws for the first library found missing, in this order. It tests four libraries, fewer than
// DecoderLibraries names: filter, resampling and helper libraries are not needed to open and
// describe a file.
void CheckLibraries() {
  const TFFLoader* loader = FFLoad::Loader();
  if (!loader->Loaded(avCodec)) throw Exception(u"LibAVCodec not loaded.");
  if (!loader->Loaded(avFormat)) throw Exception(u"LibAVFormat not loaded.");
  if (!loader->Loaded(avUtil)) throw Exception(u"LibAVUtil not loaded.");
  if (!loader->Loaded(swScale)) throw Exception(u"LibSwScale not loaded.");
}
}  // namespace

// Gives the event the signature that CallInMainThread takes. The context cannot be passed along
// that way, so it is read from FFileHandle, which LoadFile must have set before the call.
void TCustomDecoder::CallBeforeFindStreamInfo(TObject* Sender) { OnBeforeFindStreamInfo(this, FFileHandle); }

// Returns false with the reason in FLastErrMsg; missing libraries throw instead, before the former
// file is touched. After that check the former file is closed first, so a failed load leaves the
// decoder with no file. Until avformat_open_input is called, each failing path has to free the
// context itself.
bool TCustomDecoder::LoadFile(const String& AFileName, const String& AFormatName) {
  CheckLibraries();
  CloseFile();
  const AVInputFormat* fmt = nullptr;
  if (!AFormatName.empty()) {
    fmt = FFAPI::av_find_input_format(StringToUTF8(AFormatName).c_str());
    if (!fmt) {
      FLastErrMsg = Format(u"Unknown input format: %s", {AFormatName});
      return false;
    }
  }
  // The context is allocated by hand, not left to avformat_open_input, because its flags,
  // interrupt callback and I/O must be in place before the open begins.
  AVFormatContext* ic = FFAPI::avformat_alloc_context();
  if (!ic) {
    Report(llError, u"avformat_alloc_context failed");
    return false;
  }
  ic->flags |= AVFMT_FLAG_NONBLOCK;
  // The library polls this callback during blocking operations, which lets a stalled open or read
  // be broken off.
  ic->interrupt_callback.callback = FFLoad::InterruptCallback;
  UnicodeProtocol::TFileNameBuffer name;
  if (!UnicodeProtocol::FileNameToUTF8(AFileName, name)) {
    // An empty name would reach the libraries: a device format opens its default device with it.
    FFAPI::avformat_free_context(ic);
    Report(llError, FFUtils::ErrorText(AFileName, AVERROR(ENAMETOOLONG)));
    CloseFile();
    return false;
  }
  DVDInput::TDVDOpened dvd;
  const bool isDVD = DVDInput::IsDVDName(name);
  // A non-empty text means that the source is refused, and it becomes the error message. DVD names
  // skip this test, as they are opened by DVDInput below.
  if (const String refused = isDVD ? String() : UnicodeProtocol::RefusedSource(AFileName, name); !refused.empty()) {
    FFAPI::avformat_free_context(ic);
    Report(llError, refused);
    CloseFile();
    return false;
  }
  if (isDVD) {
    String dvdError;
    // OpenIO also fills dvd, which SelectStreams needs once the streams are known.
    FCustomIO = DVDInput::OpenIO(name, dvd, dvdError);
    if (!FCustomIO) {
      FFAPI::avformat_free_context(ic);
      Report(llError, Format(u"%s: %s", {AFileName, dvdError}));
      CloseFile();
      return false;
    }
    ic->pb = FCustomIO;
    // The flag tells the library that pb belongs to the caller, so closing the context leaves it
    // alone and CloseFile has to release FCustomIO.
    ic->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The DVD's own input format replaces one looked up from AFormatName, though FForceFormat
    // still records the caller's name at the end.
    fmt = DVDInput::InputFormat();
  } else if (UnicodeProtocol::IsProtocolURL(name)) {
    // The libraries know no such protocol: the engine opens the file.
    int ioError = 0;
    FCustomIO = UnicodeProtocol::OpenIO(name, 1, ioError);
    if (!FCustomIO) {
      FFAPI::avformat_free_context(ic);
      Report(llError, FFUtils::ErrorText(AFileName, ioError));
      CloseFile();
      return false;
    }
    ic->pb = FCustomIO;
    ic->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  // On failure the library frees the context itself and clears ic, so it must not be freed again
  // here. FFileHandle is still null then, and CloseFile is left with only the custom I/O to
  // release.
  const int err = FFAPI::avformat_open_input(&ic, name, fmt, nullptr);
  if (err < 0) {
    Report(llError, FFUtils::ErrorText(AFileName, err));
    CloseFile();
    return false;
  }
  // Set before the event and the probing, so that the handler can reach the context and a failed
  // probe is cleaned up by CloseFile. The stream counts are still -1 while the handler runs.
  FFileHandle = ic;
  FOwnHandle = true;
  if (Assigned(OnBeforeFindStreamInfo)) {
    if (FTriggerEventInMainThread)
      MyUtils::CallInMainThread(TNotifyEvent(this, &TCustomDecoder::CallBeforeFindStreamInfo), this);
    else
      OnBeforeFindStreamInfo(this, ic);
  }
  if (FFAPI::avformat_find_stream_info(ic, nullptr) < 0) {
    FLastErrMsg = Format(u"%s: could not find codec parameters", {AFileName});
    const String text = FLastErrMsg;
    CloseFile();
    FLastErrMsg = text;
    return false;
  }
  // Must come before CountStreams, which leaves out the streams that this call marks as discarded.
  if (isDVD) DVDInput::SelectStreams(ic, dvd);
  CountStreams();
  // Stored last, because the CloseFile call at the start clears it.
  FForceFormat = AFormatName;
  return true;
}

// May be called with no file open, and LoadFile uses it to clean up after a failed open. The last
// error message is left as it was.
void TCustomDecoder::CloseFile() {
  FForceFormat.clear();
  // A borrowed context is only forgotten, not closed. The library's function pointer is tested
  // too, since it is null when the library is not bound.
  if (FFileHandle && FOwnHandle && FFAPI::avformat_close_input) FFAPI::avformat_close_input(&FFileHandle);
  // Comes after the context is closed, because a demuxer may still use its I/O while shutting
  // down.
  UnicodeProtocol::CloseIO(FCustomIO);
  FFileHandle = nullptr;
  FOwnHandle = false;
  // With the handle now null, this sets the cached counts and indexes back to -1.
  CountStreams();
}

// Borrows a context: the caller stays its owner and must keep it alive until CloseFile or another
// handle replaces it. Setting the present handle again returns at once, so a file opened by
// LoadFile is neither closed nor turned into a borrowed one. A null value just closes the file.
void TCustomDecoder::SetFileHandle(AVFormatContext* Value) {
  if (Value == FFileHandle) return;
  CheckLibraries();
  CloseFile();
  FFileHandle = Value;
  FOwnHandle = false;
  CountStreams();
}

// Rebuilds the cached values from the context. -1 means no file is open, while 0 means an open
// file without streams of that kind. Anything that changes the streams or their discard marks must
// call it again, or the cache goes stale.
void TCustomDecoder::CountStreams() {
  FFileSize = -1;
  FStreamCount = FProgramCount = -1;
  FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = -1;
  FFirstAudioStreamIndex = FFirstVideoStreamIndex = FFirstSubtitleStreamIndex = -1;
  if (!FFileHandle) return;
  // Some inputs, such as capture devices, have no I/O context, and avio_size returns a negative
  // error for streams of unknown length. Both lead to the look at the disk below.
  Int64 size = FFileHandle->pb ? FFAPI::avio_size(FFileHandle->pb) : -1;
  if (size <= 0) {
    const String name = FileNameToString(FFileHandle->url ? FFileHandle->url : "");
    const Int64 onDisk = name.empty() ? -1 : MyUtils::GetFileSize(name);
    // Only a size actually found replaces the first answer, so a 0 from avio_size stays 0 when the
    // name is not a file on disk.
    if (onDisk >= 0) size = onDisk;
  }
  FFileSize = size;
  // Counts discarded streams too, since it bounds the indexes into the context's array. The counts
  // by kind may therefore add up to less.
  FStreamCount = static_cast<Integer>(FFileHandle->nb_streams);
  FProgramCount = static_cast<Integer>(FFileHandle->nb_programs);
  FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = 0;
  // streams the input discarded (a DVD title's unchosen ones) are not offered
  for (Integer i = 0; i < FStreamCount; ++i)
    if (FFileHandle->streams[i]->discard != AVDISCARD_ALL) switch (FFileHandle->streams[i]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
          // The test reads the count before it is raised, so only the first video stream sets the
          // index; the other kinds work alike.
          if (FVideoStreamCount++ == 0) FFirstVideoStreamIndex = i;
          break;
        case AVMEDIA_TYPE_AUDIO:
          if (FAudioStreamCount++ == 0) FFirstAudioStreamIndex = i;
          break;
        case AVMEDIA_TYPE_SUBTITLE:
          if (FSubtitleStreamCount++ == 0) FFirstSubtitleStreamIndex = i;
          break;
        default: break;
      }
}

// Guards direct access to the stream array. Without a file it reports a warning, with a bad index
// an error; negative indexes are refused here, unlike in PickStream.
bool TCustomDecoder::CheckIndex(Integer AIndex) {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return false;
  }
  if (AIndex < 0 || AIndex >= FStreamCount) {
    Report(llError, Format(u"stream index #%d is invalid.", {AIndex}));
    return false;
  }
  return true;
}

// A bad index or a missing file gives false as well, but also leaves a message, so a false answer
// alone does not prove that the stream is of another kind.
bool TCustomDecoder::IsAudioStream(Integer AStreamIndex) {
  return CheckIndex(AStreamIndex) && FFileHandle->streams[AStreamIndex]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}
bool TCustomDecoder::IsVideoStream(Integer AStreamIndex) {
  return CheckIndex(AStreamIndex) && FFileHandle->streams[AStreamIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}
bool TCustomDecoder::IsSubtitleStream(Integer AStreamIndex) {
  return CheckIndex(AStreamIndex) && FFileHandle->streams[AStreamIndex]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
}

// Without a file the record keeps its default values and a warning is reported.
TFileStreamInfo TCustomDecoder::GetFileStreamInfo() {
  TFileStreamInfo info;
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return info;
  }
  // Times are in microseconds; -1 stands for a value the container does not state.
  info.StartTime = FFileHandle->start_time == AV_NOPTS_VALUE ? -1 : FFileHandle->start_time;
  info.Duration = FFileHandle->duration == AV_NOPTS_VALUE ? -1 : FFileHandle->duration;
  info.BitRate = static_cast<Integer>(FFileHandle->bit_rate);
  // Containers of this generation keep the creation time as a tag only.
  info.TimeStamp = 0;
  const AVDictionary* m = FFileHandle->metadata;
  info.Year = MetaInt(m, "year");
  info.Track = MetaInt(m, "track");
  info.Title = Meta(m, "title");
  info.Author = Meta(m, "author");
  info.Copyright = Meta(m, "copyright");
  info.Comment = Meta(m, "comment");
  info.Album = Meta(m, "album");
  info.Genre = Meta(m, "genre");
  return info;
}

namespace {

// CodecText takes a codec context, which a demuxed stream does not carry, so a temporary one is
// filled from the stream's parameters and freed once the text is taken. If none can be allocated
// the name is empty.
String CodecNameOf(const AVStream* AStream) {
  AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(nullptr);
  if (!ctx) return String();
  FFAPI::avcodec_parameters_to_context(ctx, AStream->codecpar);
  const String text = FFUtils::CodecText(ctx, false);
  FFAPI::avcodec_free_context(&ctx);
  return text;
}

// Gives start and duration both in the stream's units and in microseconds: 180000 at 1/90000
// becomes 2000000. An unknown value leaves its two outputs untouched, so the caller's defaults
// remain.
void Timing(AVStream* AStream, Int64& AStart, Int64& AStartScaled, Int64& ADuration, Int64& ADurationScaled) {
  // A zero denominator would make the rescaling divide by zero. It is changed in the stream
  // itself: 5/0 becomes 5/5, and 0/0 becomes 0/1.
  if (AStream->time_base.den == 0) AStream->time_base.den = AStream->time_base.num ? AStream->time_base.num : 1;
  if (AStream->start_time != AV_NOPTS_VALUE) {
    AStart = AStream->start_time;
    AStartScaled = FFAPI::av_rescale_q(AStream->start_time, AStream->time_base, AV_TIME_BASE_Q);
  }
  if (AStream->duration != AV_NOPTS_VALUE) {
    ADuration = AStream->duration;
    ADurationScaled = FFAPI::av_rescale_q(AStream->duration, AStream->time_base, AV_TIME_BASE_Q);
  }
}

}  // namespace

// Finds the stream for the three info methods, or reports why not and returns null. A negative
// index asks for the first stream of the kind, taken from CountStreams and so never a discarded
// one. An explicit index may name a discarded stream, but it must be in range and of the right
// kind.
AVStream* TCustomDecoder::PickStream(Integer AIndex, Integer AFirst, Integer AKind, const char16_t* AName) {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return nullptr;
  }
  if (AIndex < 0) {
    if (AFirst < 0) {
      Report(llError, Format(u"no %s stream.", {String(AName)}));
      return nullptr;
    }
    AIndex = AFirst;
  }
  if (AIndex >= FStreamCount) {
    Report(llError, Format(u"stream index #%d is invalid.", {AIndex}));
    return nullptr;
  }
  AVStream* st = FFileHandle->streams[AIndex];
  if (st->codecpar->codec_type != AKind) {
    Report(llError, Format(u"stream #%d is not %s stream.", {AIndex, String(AName)}));
    return nullptr;
  }
  return st;
}

// Without a fitting stream the record keeps its defaults, and PickStream has already reported the
// reason.
TVideoStreamInfo TCustomDecoder::GetVideoStreamInfos(Integer AIndex) {
  TVideoStreamInfo info;
  AVStream* st = PickStream(AIndex, FFirstVideoStreamIndex, AVMEDIA_TYPE_VIDEO, u"video");
  if (!st) return info;
  info.Language = Meta(st->metadata, "language");
  info.CodecName = CodecNameOf(st);
  Timing(st, info.StartTime, info.StartTimeScaled, info.Duration, info.DurationScaled);
  const AVCodecParameters* par = st->codecpar;
  info.BitRate = static_cast<Integer>(par->bit_rate);
  info.Height = par->height;
  info.Width = par->width;
  info.PixFmt = par->format;
  const AVRational sar = par->sample_aspect_ratio;
  // The display ratio, not the pixel ratio: 720x576 with pixels of 16:15 gives 720 * 16 / 15 /
  // 576, about 1.33. An unknown pixel shape or a zero height gives 0.
  info.AspectRatio = sar.num == 0 || par->height == 0
                         ? 0
                         : static_cast<Single>(static_cast<double>(par->width) * sar.num / sar.den / par->height);
  // The average rate is preferred; the library's estimated base rate steps in when either part of
  // the average is 0.
  const AVRational rate = st->avg_frame_rate.num && st->avg_frame_rate.den ? st->avg_frame_rate : st->r_frame_rate;
  // A cover picture's stated rate is its clock's (90000): a still has none.
  if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    info.FrameRate.num = rate.num;
    info.FrameRate.den = rate.den;
  }
  // Called only for its output value, which tells whether the picture lies on its side; the
  // returned filters are not used.
  FFUtils::UprightFilters(st, &info.Sideways);
  return info;
}

TAudioStreamInfo TCustomDecoder::GetAudioStreamInfos(Integer AIndex) {
  TAudioStreamInfo info;
  AVStream* st = PickStream(AIndex, FFirstAudioStreamIndex, AVMEDIA_TYPE_AUDIO, u"audio");
  if (!st) return info;
  info.Language = Meta(st->metadata, "language");
  info.CodecName = CodecNameOf(st);
  Timing(st, info.StartTime, info.StartTimeScaled, info.Duration, info.DurationScaled);
  const AVCodecParameters* par = st->codecpar;
  info.BitRate = static_cast<Integer>(par->bit_rate);
  info.Channels = par->ch_layout.nb_channels;
  info.SampleRate = par->sample_rate;
  info.SampleFormat = par->format;
  return info;
}

// Subtitle records carry only language and codec name, so no timing is worked out.
TSubtitleStreamInfo TCustomDecoder::GetSubtitleStreamInfos(Integer AIndex) {
  TSubtitleStreamInfo info;
  AVStream* st = PickStream(AIndex, FFirstSubtitleStreamIndex, AVMEDIA_TYPE_SUBTITLE, u"subtitle");
  if (!st) return info;
  info.Language = Meta(st->metadata, "language");
  info.CodecName = CodecNameOf(st);
  return info;
}

// A missing file, a file without programs and a bad index are reported separately, each returning
// the default record. Negative indexes do not mean the first program here.
TProgramInfo TCustomDecoder::GetProgrames(Integer AIndex) {
  TProgramInfo info;
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return info;
  }
  if (FFileHandle->nb_programs == 0) {
    Report(llError, u"no program found.");
    return info;
  }
  if (AIndex < 0 || AIndex >= static_cast<Integer>(FFileHandle->nb_programs)) {
    Report(llError, Format(u"program index #%d is invalid.", {AIndex}));
    return info;
  }
  const AVProgram* p = FFileHandle->programs[AIndex];
  info.id = p->id;
  info.flags = p->flags;
  info.discard = p->discard;
  // The index list is copied into the record, so it does not point into the context and outlives
  // the file.
  info.stream_index.assign(p->stream_index, p->stream_index + p->nb_stream_indexes);
  info.nb_stream_indexes = p->nb_stream_indexes;
  return info;
}

String TCustomDecoder::FileName() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return String();
  }
  return FileNameToString(FFileHandle->url ? FFileHandle->url : "");
}

String TCustomDecoder::FormatName() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return String();
  }
  // A context may come without an input format, for instance a borrowed one used for output; the
  // name is then empty.
  return FFileHandle->iformat ? U(FFileHandle->iformat->name) : String();
}

String TCustomDecoder::FormatLongName() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return String();
  }
  return FFileHandle->iformat ? U(FFileHandle->iformat->long_name) : String();
}

// Collects lines in order: file facts, tags, chapters, programs with their streams, then the
// streams that belong to no program. They are joined only at the end.
String TCustomDecoder::FileInfoText() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return String();
  }
  AVFormatContext* ic = FFileHandle;
  std::vector<String> lines;
  lines.push_back(Format(u"File Name: %s", {FileNameToString(ic->url ? ic->url : "")}));
  lines.push_back(Format(u"Format Name: %s", {U(ic->iformat->name)}));
  if (ic->iformat->long_name) lines.push_back(Format(u"Format Long Name: %s", {U(ic->iformat->long_name)}));
  lines.push_back(Format(u"File Size: %s", {MyUtils::SizeToText(FFileSize)}));
  if (ic->duration == AV_NOPTS_VALUE || ic->duration < 0)
    lines.push_back(u"Duration: N/A");
  else
    lines.push_back(Format(u"Duration: %s", {FFUtils::TimeToText(ic->duration)}));
  // The remainder is padded to six digits, so 1040000 microseconds read 1.040000 and not 1.40000.
  // An unknown or negative start is left out.
  if (ic->start_time != AV_NOPTS_VALUE && ic->start_time >= 0)
    lines.push_back(Format(u"StartTime: %d.%.6d", {static_cast<Integer>(ic->start_time / 1000000),
                                                   static_cast<Integer>(ic->start_time % 1000000)}));
  if (ic->bit_rate < 1)
    lines.push_back(u"Bit Rate: N/A");
  else
    lines.push_back(Format(u"Bit Rate: %d kb/s", {static_cast<Integer>(ic->bit_rate / 1000)}));
  MetadataBlock(lines, ic->metadata, String());
  for (unsigned i = 0; i < ic->nb_chapters; ++i) {
    const AVChapter* ch = ic->chapters[i];
    // Chapter bounds count in the chapter's own time base: 1500 at 1/1000 is shown as 1.5 seconds.
    lines.push_back(
        Format(u"Chapter #%d: start %f, end %f",
               {static_cast<Integer>(i), ch->start * av_q2d(ch->time_base), ch->end * av_q2d(ch->time_base)}));
    MetadataBlock(lines, ch->metadata, u"  ");
  }
  // Adds one stream's line and its tags. It is shared by the program loop and the final loop so
  // that both print alike.
  auto streamLine = [&](unsigned index) {
    AVStream* st = ic->streams[index];
    const AVCodecParameters* par = st->codecpar;
    String line = Format(u"Stream #%d", {static_cast<Integer>(index)});
    if (ic->iformat->flags & AVFMT_SHOW_IDS) line += LowerCase(Format(u"[0x%x]", {st->id}));
    const String lang = Meta(st->metadata, "language");
    if (!lang.empty()) line += Format(u"(%s)", {lang});
    // Reduces the time base for display, 2/50 to 1/25. The divisor is 0 only when both parts are
    // 0, and 1 then avoids a division by zero.
    int g = FFAPI::av_gcd(st->time_base.num, st->time_base.den);
    if (g == 0) g = 1;
    line += Format(u", %d/%d", {st->time_base.num / g, st->time_base.den / g});
    char desc[256];
    AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(nullptr);
    // Makes the description an empty string in case no context can be allocated.
    desc[0] = 0;
    if (ctx) {
      FFAPI::avcodec_parameters_to_context(ctx, par);
      FFAPI::avcodec_string(desc, sizeof desc, ctx, 0);
      FFAPI::avcodec_free_context(&ctx);
    }
    line += u": " + U(desc);
    // avcodec_string already shows the codec's own pixel ratio, so a second one is added only
    // where the container states a different one.
    if (st->sample_aspect_ratio.num && av_cmp_q(st->sample_aspect_ratio, par->sample_aspect_ratio) != 0) {
      AVRational dar{0, 1};
      // Display ratio from frame size and pixel shape: 720x576 at 64:45 gives 46080:25920, reduced
      // to 16:9. The products are widened to 64 bits first to avoid overflow.
      FFAPI::av_reduce(&dar.num, &dar.den, static_cast<int64_t>(par->width) * st->sample_aspect_ratio.num,
                       static_cast<int64_t>(par->height) * st->sample_aspect_ratio.den, 1024 * 1024);
      line = Format(u"%s, PAR %d:%d DAR %d:%d",
                    {line, st->sample_aspect_ratio.num, st->sample_aspect_ratio.den, dar.num, dar.den});
    }
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (st->avg_frame_rate.num && st->avg_frame_rate.den) line += RateText(av_q2d(st->avg_frame_rate), u"fps");
      if (st->r_frame_rate.num && st->r_frame_rate.den) line += RateText(av_q2d(st->r_frame_rate), u"tbr");
      // The reciprocal of the time base, in ticks per second: 1/90000 reads "90k tbn".
      if (st->time_base.num && st->time_base.den) line += RateText(1 / av_q2d(st->time_base), u"tbn");
    }
    if (st->start_time != AV_NOPTS_VALUE) {
      const Int64 us = FFAPI::av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
      // The remainder of a negative time is negative too, so its sign is dropped: -1500000 reads
      // -1.500000, with the sign only on the seconds.
      line += Format(u", StartTime: %d.%.6d",
                     {static_cast<Integer>(us / 1000000), static_cast<Integer>(std::llabs(us % 1000000))});
    }
    if (st->duration != AV_NOPTS_VALUE)
      line += Format(u", Duration: %s",
                     {FFUtils::TimeToText(FFAPI::av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q))});
    else
      line += u", Duration: N/A";
    lines.push_back(line);
    MetadataBlock(lines, st->metadata, u"  ");
  };
  // Marks the streams printed under a program. A stream shared by two programs appears under both,
  // but one marked here is not repeated in the final loop.
  std::vector<bool> listed(ic->nb_streams, false);
  for (unsigned p = 0; p < ic->nb_programs; ++p) {
    const AVProgram* prog = ic->programs[p];
    const String provider = Meta(prog->metadata, "service_provider");
    const String service = Meta(prog->metadata, "service_name");
    lines.push_back(Format(u"Program %d %s", {prog->id, (provider.empty() ? String(u"N/A") : provider) + u"@" +
                                                            (service.empty() ? String(u"N/A") : service)}));
    MetadataBlock(lines, prog->metadata, u"  ");
    for (unsigned k = 0; k < prog->nb_stream_indexes; ++k) {
      streamLine(prog->stream_index[k]);
      listed[prog->stream_index[k]] = true;
    }
  }
  for (unsigned i = 0; i < ic->nb_streams; ++i)
    if (!listed[i]) streamLine(i);
  String text;
  // The break goes before each line but the first, so the text does not end with one.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? u"\r\n" : u"") + lines[i];
  return text;
}
