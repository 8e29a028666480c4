#pragma once
// The plain records through which the application drives the encoder, their
// defaults, and the line-oriented option-string language ("name=value" lines).

#include <vector>

#include "core/Events.h"
#include "core/Types.h"
#include "media/FFBaseComponent.h"
#include "media/FFUtils.h"

class TObject;

enum TOptionTargetType { ttIgnore, ttVCD, ttSVCD, ttDVD };
enum TOptionNormType { ntAuto, ntPAL, ntNTSC };
// ntPAL or ntNTSC.
using TOptionNormDefault = TOptionNormType;

struct TStreamInfo {
  Double TimeStamp = -1.0;
  Integer Year = -1;
  Integer Track = -1;
  AnsiString Title, Author, Copyright, Comment, Album, Genre;
};

struct TInputOptions {
  TPathFileName FileName;
  String ForceFormat;
  Int64 TimeStart = FFUtils::NoTimestamp;
  Integer ProgramID = -1;
  String ExtOptions;
  Integer Tag = 0;
  void* Data = nullptr;
};
using PInputOptions = TInputOptions*;

struct TOutputOptions {
  TPathFileName FileName;
  String FileExt;
  String ForceFormat;
  Integer PacketSize = -1;
  Integer MuxRate = -1;
  Single MuxDelay = -1.0f;
  Single MuxPreload = -1.0f;
  String AudioCodec;
  bool DisableAudio = false;
  Integer AudioVolume = -1;
  Integer AudioChannels = -1;
  Integer AudioSampleRate = -1;
  Integer AudioBitrate = -1;
  Integer AudioBitRateTolerance = -1;
  String AudioLanguage;
  Integer AudioSyncMethod = 0;
  String AudioTag;
  String VideoCodec;
  bool DisableVideo = false;
  String FrameRate;
  String FrameSize;
  String FrameAspectRatio;
  Integer GroupPictureSize = -1;
  Integer VideoBitrate = -1;
  Integer VideoMaxRate = -1;
  Integer VideoMinRate = -1;
  Integer VideoBitRateTolerance = -1;
  Integer VideoBufSize = -1;
  Integer VideoSyncMethod = -1;
  String VideoTag;
  String VideoFilters;
  String VideoLanguage;
  String SubtitleCodec;
  bool DisableSubtitle = false;
  String SubtitleLanguage;
  String DataCodec;
  String FilePreset;
  bool InputSync = false;
  bool CopyTimestamp = false;
  Int64 TimeStart = FFUtils::NoTimestamp;
  Int64 TimeLength = FFUtils::NoTimestamp;
  TStreamInfo Info;
  TOptionTargetType TargetType = ttIgnore;
  TOptionNormType NormType = ntAuto;
  TOptionNormDefault NormDefault = ntPAL;
  bool AudioHook = false;
  bool VideoInputHook = false;
  bool VideoOutputHook = false;
  Integer VideoHookBitsPixel = 24;
  bool FrameInputHook = false;
  bool FrameOutputHook = false;
  bool Join = false;
  // A file the caller created for this output (in one step with its name,
  // so that no other job writes it too), open for reading and writing: the
  // output goes through a copy of the handle, which the caller may close
  // once the output is set. -1: the output is opened by its name.
  Integer OutputHandle = -1;
  String ExtOptions;
  Integer Tag = 0;
  void* Data = nullptr;
};
using POutputOptions = TOutputOptions*;

struct TProgressInfo {
  Integer TaskIndex = 0;
  Integer FileIndex = 0;
  Integer FrameNumber = -1;
  Integer FPS = -1;
  Single Quality = -1;
  Single BitRate = 0;
  Int64 CurrentSize = 0;
  Int64 CurrentDuration = 0;
  Int64 TotalDuration = -1;
};
using PProgressInfo = TProgressInfo*;

struct TTerminateInfo {
  Integer TaskIndex = 0;
  bool Finished = false;
  bool Exception = false;
  String ExceptionMsg;
  // A finished task's word on its source (see TCustomFFmpeg::EndNote).
  String Note;
};

struct TPreviewInfo {
  Integer TaskIndex = 0;
  TObject* Bitmap = nullptr;
  Integer FrameNumber = 0;
  Int64 PTS = 0;
};

struct THookInfo {
  Integer TaskIndex = 0;
  TObject* Bitmap = nullptr;
  Integer FrameNumber = 0;
  Int64 PTS = 0;
  bool Update = false;
  bool StopHook = false;
};
using PHookInfo = THookInfo*;

struct TFrameHookInfo {
  Integer TaskIndex = 0;
  Integer FrameNumber = 0;
  TAVPicture* Picture = nullptr;
  Integer PixFmt = -1;
  Integer Width = 0;
  Integer Height = 0;
  Int64 PTS = 0;
};
using PFrameHookInfo = TFrameHookInfo*;

using TProgressEvent = TClosure<void(TObject* Sender, PProgressInfo AProgressInfo)>;
using TTerminateEvent = TClosure<void(TObject* Sender, const TTerminateInfo& ATerminateInfo)>;
using TPreviewBitmapEvent = TClosure<void(TObject* Sender, const TPreviewInfo& APreviewInfo)>;
using TVideoHookEvent = TClosure<void(TObject* Sender, PHookInfo AHookInfo)>;
using TFrameHookEvent = TClosure<void(TObject* Sender, PFrameHookInfo AHookInfo)>;
using TAudioHookEvent = TClosure<void(TObject* Sender, Integer ATaskIndex, const Int64& APTS, unsigned char* ASample,
                                      Integer ASize, Integer ASampleRate, Integer AChannels, Integer ASampleFormat)>;

namespace FFEncode {

void InitInputOptions(TInputOptions& AOptions);
void InitOutputOptions(TOutputOptions& AOptions);

struct TOptionLine {
  String Name;
  String Value;
};
// The option-string language: the text trimmed, line breaks and the literal
// "<CRLF>" made line feeds, then each line cut at its first "=".
std::vector<TOptionLine> SplitOptionLines(const String& AText);

// The string forms: the keys they take themselves set the record's fields,
// every other line goes on to ExtOptions as "name=value" plus a line feed.
TInputOptions InputOptionsFromText(const String& AText);
TOutputOptions OutputOptionsFromText(const String& AText);

// The codec and size defaults of an output: "def_acodec" .. "def_vf" from
// the record, then the matching option lines (see the source).
std::vector<TOptionLine> CollectOutputDefaults(const TOutputOptions& AOptions);
// The value of the first entry named AName, empty when there is none.
String ListValue(const std::vector<TOptionLine>& AList, const String& AName);

}  // namespace FFEncode
