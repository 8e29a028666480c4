#pragma once
// The decoder component: opens a media file (or adopts a context that
// someone else opened) and answers questions about its streams.

#include <vector>

#include "core/Types.h"
#include "media/FFBaseComponent.h"
#include "media/FFLog.h"

struct AVFormatContext;
struct AVStream;

struct TFileStreamInfo {
  Int64 StartTime = -1;
  Int64 Duration = -1;
  Integer BitRate = -1;
  Int64 TimeStamp = -1;
  Integer Year = -1;
  Integer Track = -1;
  String Title, Author, Copyright, Comment, Album, Genre;
};

struct TRationalInfo {
  Integer num = -1;
  Integer den = -1;
};

struct TVideoStreamInfo {
  String Language, CodecName;
  Int64 StartTime = -1, StartTimeScaled = -1, Duration = -1, DurationScaled = -1;
  Integer BitRate = -1, Height = -1, Width = -1;
  Single AspectRatio = -1;
  Integer PixFmt = -1;
  TRationalInfo FrameRate;
};

struct TAudioStreamInfo {
  String Language, CodecName;
  Int64 StartTime = -1, StartTimeScaled = -1, Duration = -1, DurationScaled = -1;
  Integer BitRate = -1, Channels = -1, SampleRate = -1;
  Integer SampleFormat = -1;
};

struct TSubtitleStreamInfo {
  String Language, CodecName;
};

struct TProgramInfo {
  Integer id = -1;
  Integer flags = -1;
  Integer discard = -16;
  std::vector<Cardinal> stream_index;
  Cardinal nb_stream_indexes = 0;
};

class TCustomDecoder : public TFFBaseComponent {
  QV_CLASS(TCustomDecoder, TFFBaseComponent)
 public:
  explicit TCustomDecoder(TComponent* AOwner = nullptr);
  ~TCustomDecoder() override;

  bool AVLibLoaded() const;
  bool LoadAVLib(const String& APath = String());
  void UnloadAVLib();

  bool LoadFile(const String& AFileName, const String& AFormatName = String());
  virtual void CloseFile();

  AVFormatContext* FileHandle() const { return FFileHandle; }
  virtual void SetFileHandle(AVFormatContext* Value);

  bool IsAudioStream(Integer AStreamIndex);
  bool IsVideoStream(Integer AStreamIndex);
  bool IsSubtitleStream(Integer AStreamIndex);

  TFileStreamInfo GetFileStreamInfo();
  TFileStreamInfo FileStreamInfo() { return GetFileStreamInfo(); }
  TVideoStreamInfo GetVideoStreamInfos(Integer AIndex);
  TAudioStreamInfo GetAudioStreamInfos(Integer AIndex);
  TSubtitleStreamInfo GetSubtitleStreamInfos(Integer AIndex);
  TVideoStreamInfo FirstVideoStreamInfo() { return GetVideoStreamInfos(-1); }
  TAudioStreamInfo FirstAudioStreamInfo() { return GetAudioStreamInfos(-1); }
  TSubtitleStreamInfo FirstSubtitleStreamInfo() { return GetSubtitleStreamInfos(-1); }
  TProgramInfo GetProgrames(Integer AIndex);

  String FileName();
  String FormatName();
  String FormatLongName();
  String FileInfoText();

  Int64 FileSize() const { return FFileSize; }
  const String& ForceFormat() const { return FForceFormat; }
  Integer StreamCount() const { return FStreamCount; }
  Integer ProgramCount() const { return FProgramCount; }
  Integer AudioStreamCount() const { return FAudioStreamCount; }
  Integer VideoStreamCount() const { return FVideoStreamCount; }
  Integer SubtitleStreamCount() const { return FSubtitleStreamCount; }
  Integer FirstAudioStreamIndex() const { return FFirstAudioStreamIndex; }
  Integer FirstVideoStreamIndex() const { return FFirstVideoStreamIndex; }
  Integer FirstSubtitleStreamIndex() const { return FFirstSubtitleStreamIndex; }
  const String& LastErrMsg() const { return FLastErrMsg; }

  bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
  void SetTriggerEventInMainThread(bool AValue) { FTriggerEventInMainThread = AValue; }
  TBeforeFindStreamInfoEvent OnBeforeFindStreamInfo;

 protected:
  virtual void CountStreams();
  void Report(TLogLevel ALevel, const String& AText);
  bool CheckIndex(Integer AIndex);
  // Index -1 means the first stream of the kind; nullptr with the text reported.
  AVStream* PickStream(Integer AIndex, Integer AFirst, Integer AKind, const char16_t* AName);

  AVFormatContext* FFileHandle = nullptr;
  bool FOwnHandle = false;
  String FLastErrMsg;
  String FForceFormat;
  Int64 FFileSize = -1;
  Integer FStreamCount = -1, FProgramCount = -1;
  Integer FAudioStreamCount = -1, FVideoStreamCount = -1, FSubtitleStreamCount = -1;
  Integer FFirstAudioStreamIndex = -1, FFirstVideoStreamIndex = -1, FFirstSubtitleStreamIndex = -1;
  bool FTriggerEventInMainThread = true;

 private:
  void CallBeforeFindStreamInfo(TObject* Sender);
};

// Adds the decoding of pictures and audio, which comes with the player.
class TFFDecoder : public TCustomDecoder {
  QV_CLASS(TFFDecoder, TCustomDecoder)
 public:
  explicit TFFDecoder(TComponent* AOwner = nullptr);
  ~TFFDecoder() override;
  void CloseFile() override;

 protected:
  void CountStreams() override;
};
