#pragma once
// The decoder component: opens a media file (or adopts a context that
// someone else opened) and answers questions about its streams.

#include <vector>

#include "core/Types.h"
#include "media/FFBaseComponent.h"
#include "media/FFLog.h"
#include "media/FFUtils.h"

struct AVFormatContext;
struct AVIOContext;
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
  // The display turns the pictures a quarter: upright, width and height swap.
  bool Sideways = false;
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
  AVIOContext* FCustomIO = nullptr;  // the reader of a DVD title input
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

class TFormatConverter;
class TBitmap;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;
struct TDIBInfo;
struct AVFilterGraph;
struct AVFilterContext;

// A decoded picture, copied into memory of the decoder.
struct TFrameInfo {
  Integer PixFmt = -1;
  Integer Width = -1;
  Integer Height = -1;
  bool IsKeyFrame = false;
  Integer PictureType = 0;
  Int64 PTS = static_cast<Int64>(0x8000000000000000ull);
  Int64 OriginalDTS = static_cast<Int64>(0x8000000000000000ull);
  Int64 OriginalPTS = static_cast<Int64>(0x8000000000000000ull);
  Integer StreamIndex = -1;
  Int64 Position = -1;
  bool Ready = false;
  TAVPicture Picture;
  std::vector<unsigned char> Buffer;
};

// A block of decoded and converted audio, owned by the decoder.
struct TWaveInfo {
  Integer Channels = 0;
  Integer SampleRate = 0;
  Integer SampleFormat = -1;
  Integer BytesPerSample = 0;
  Integer BytesPerSecond = 0;
  Int64 PTS = static_cast<Int64>(0x8000000000000000ull);
  Int64 OriginalDTS = static_cast<Int64>(0x8000000000000000ull);
  Int64 OriginalPTS = static_cast<Int64>(0x8000000000000000ull);
  Integer StreamIndex = -1;
  bool Ready = false;
  const unsigned char* Buffer = nullptr;
  Integer Size = 0;
  Int64 Duration = 0;
};

// Adds the decoding of pictures and audio of a file the decoder opened
// itself; a decoder bound to another's context answers queries only.
class TFFDecoder : public TCustomDecoder {
  QV_CLASS(TFFDecoder, TCustomDecoder)
 public:
  explicit TFFDecoder(TComponent* AOwner = nullptr);
  ~TFFDecoder() override;
  void CloseFile() override;

  // The byte position of the file's I/O context; -1 without one.
  Int64 Position();
  bool Seek(Int64 APTS, const TSeekFlags& ASeekFlags = TSeekFlags());
  // The next picture of a video stream; -1 picks the current or first one.
  bool Decode(Integer AStreamIndex = -1);
  bool DecodeNextKeyFrame(Integer AStreamIndex = -1);
  bool DecodePreviousKeyFrame(Integer AStreamIndex = -1);
  bool DecodePreviousFrame(Integer AStreamIndex = -1);
  // The ready picture into the bitmap, in the bit depth of BitmapBitsPixel.
  bool CopyToBitmap(TBitmap* ABitmap);
  const TDIBInfo* GetBitmapPtr();
  // The audio of the next packet of an audio stream, converted to the
  // desired channels, rate and sample format.
  bool DecodeAudio(Integer AStreamIndex = -1);
  // Audio bytes as a stream; -1 on failure. A nil buffer only tells how
  // many bytes are there.
  Integer ReadAudio(void* ABuffer, Integer ACount, Integer AStreamIndex = -1);

  Integer BitmapBitsPixel() const;
  void SetBitmapBitsPixel(Integer AValue);
  bool Deinterlace() const { return FDeinterlace; }
  void SetDeinterlace(bool AValue);
  // The end of the stream was reached (EOF is the C library's macro).
  bool Eof() const { return FEOF; }
  const TFrameInfo& FrameInfo() const { return FPicture; }
  const TWaveInfo& WaveInfo() const { return FWaveInfo; }
  Integer DesireAudioChannels() const { return FDesireAudioChannels; }
  void SetDesireAudioChannels(Integer AValue);
  Integer DesireAudioSampleRate() const { return FDesireAudioSampleRate; }
  void SetDesireAudioSampleRate(Integer AValue);
  Integer DesireAudioSampleFormat() const { return FDesireAudioSampleFormat; }
  void SetDesireAudioSampleFormat(Integer AValue);

 protected:
  void CountStreams() override;

 private:
  // Lets the tests look at what the decoder keeps to itself.
  friend struct TDecoderProbe;
  bool CheckOwnFile();
  AVStream* ChooseVideoStream(Integer AIndex);
  AVStream* ChooseAudioStream(Integer AIndex);
  bool OpenCodec(AVStream* AStream, AVCodecContext*& AContext, bool AVideo);
  // Reads the next packet of the stream; an empty packet once the file ends.
  // 1 packet, 0 end, -1 error reported.
  Integer ReadPacket(Integer AStreamIndex, AVPacket* APacket);
  void FillPicture(AVStream* AStream, AVFrame* AFrame);
  // AEndsRun: the next picture does not follow the last one (a seek, another
  // stream, a file closed).
  void ResetPicture(bool AEndsRun = true);
  void ResetWave();
  void FreeResampler();
  Int64 FrameDuration() const;
  bool ConvertAudio(AVFrame* AFrame);
  // The converted sound's buffer made ABytes long; false with "Out of
  // memory" reported where no memory is left.
  bool GrowAudioBuffer(size_t ABytes);
  // Hands a decoded picture to the deinterlacer, made for its size and
  // format on first use; false with the failure reported.
  bool FeedDeinterlacer(AVStream* AStream, AVFrame* AFrame);
  void FreeDeinterlacer();
  void FreeQueued();

  AVCodecContext* FCodec = nullptr;
  AVCodecContext* FAudioCodec = nullptr;
  TFormatConverter* FFormatConv;
  Integer FSeekIndex = -1;
  Integer FDesireVideoIndex = -1;
  Integer FDesireAudioIndex = -1;
  Integer FFrameRateNum = 0, FFrameRateDen = 0;
  bool FDeinterlace = false;
  // The deinterlacer: a filter graph that holds a picture or two back, as
  // it needs the next one to rebuild the missing field.
  AVFilterGraph* FDeintGraph = nullptr;
  AVFilterContext* FDeintSource = nullptr;
  AVFilterContext* FDeintSink = nullptr;
  Integer FDeintWidth = 0, FDeintHeight = 0, FDeintPixFmt = -1;
  bool FDeintDrained = false;
  bool FEOF = false;
  bool FEOFpkt = false;
  // Packets read ahead to learn a codec's own rate, read again before the
  // file's next ones.
  std::vector<AVPacket*> FQueued;
  TFrameInfo FPicture;
  Int64 FLastPTS = static_cast<Int64>(0x8000000000000000ull);
  // The times of the last two pictures decoded one after the other: a
  // picture out of the decoder's final flush without a time of its own
  // goes on at their step.
  Int64 FRunPTS = static_cast<Int64>(0x8000000000000000ull);
  Int64 FRunPrevPTS = static_cast<Int64>(0x8000000000000000ull);
  TWaveInfo FWaveInfo;
  Integer FDesireAudioChannels = 2;
  Integer FDesireAudioSampleRate = 44100;
  Integer FDesireAudioSampleFormat = 1;
  std::vector<unsigned char> FResampledAudioBuffer;
  SwrContext* FAudioResampler = nullptr;
  // The input the resampler was made for: a stream may change its sound
  // midway (a broadcast going from stereo to 5.1).
  Integer FResampleFormat = -1, FResampleRate = 0, FResampleChannels = 0;
  uint64_t FResampleMask = 0;
  Integer FRemainsAudioSize = 0;
};
