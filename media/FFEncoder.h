#pragma once
// The encoder component: a list of conversion tasks that the application
// fills on the main thread and starts with a thread count; it sequences the
// tasks, serialises each kind of event with a lock of its own and delivers
// progress, preview and terminate events on the main thread.

#include <atomic>
#include <memory>
#include <vector>

#include "core/Threads.h"
#include "media/FFBaseComponent.h"
#include "media/FFEncode.h"
#include "media/FFmpeg.h"

class TCriticalSection;
class TEvent;
class TFFDecoder;
class TStream;
class TCustomEncoder;
class TTerminateNotices;
class TPreviewHandOver;

// One task: a conversion with its inputs, outputs, their decoders and the
// option records it was given.
class TFFmpeg : public TCustomFFmpeg {
  QV_CLASS(TFFmpeg, TCustomFFmpeg)
 public:
  TFFmpeg(TCustomEncoder* AParent, Integer AMaxFiles);
  ~TFFmpeg() override;

  TCustomEncoder* Parent() const { return FParent; }
  Integer MaxFiles() const { return FMaxFiles; }
  TFFDecoder* Decoder(Integer AFileIndex) const;
  TInputOptions InputOptions(Integer AFileIndex) const;
  TOutputOptions OutputOptions(Integer AFileIndex) const;

  // The record forms; option and open failures raise FFmpegException.
  bool AddInput(const String& AFileName, const TInputOptions* AOptions);
  bool AddOutput(const String& AFileName, const TOutputOptions* AOptions);
  // The lines of an ExtOptions text handed to SetExtOption; an output skips
  // the codec names and "s", which are its defaults.
  void ApplyExtOptions(const String& AText, bool AInput);

 protected:
  void PaintPreview(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APts, bool& AClosed) override;

 private:
  friend class TCustomEncoder;
  void ApplyOutputRecord(const TOutputOptions& AOptions);
  void AddRequestedStreams(const String& AExtOptions, std::vector<FFEncode::TOptionLine>& AList);
  void ApplyStreamInfo(const TStreamInfo& AInfo);
  void Generic(const char16_t* AName, Integer AValue);

  TCustomEncoder* FParent;
  std::vector<std::unique_ptr<TFFDecoder>> FDecoders;
  std::vector<TInputOptions> FInputOptions;
  std::vector<TOutputOptions> FOutputOptions;
  // Set under the encoder's terminate lock once the task's end was relayed.
  bool FEnded = false;
};

class TCustomEncoder : public TFFBaseComponent {
  QV_CLASS(TCustomEncoder, TFFBaseComponent)
 public:
  explicit TCustomEncoder(TComponent* AOwner = nullptr);
  ~TCustomEncoder() override;

  bool AVLibLoaded() const;
  bool LoadAVLib(const String& APath = String());
  void UnloadAVLib();

  Integer AddTask(const String& AFileName, const TInputOptions* AOptions = nullptr);
  Integer AddTask(const String& AFileName, const String& AExtOptions);
  // A task whose first input is the caller's stream, named "stream:%d:%s";
  // the stream must outlive the task.
  Integer AddTask(TStream* AStream, const String& APrivateData, const TInputOptions* AOptions = nullptr);
  bool AddInputFile(Integer ATaskIndex, const String& AFileName, const TInputOptions* AOptions = nullptr);
  bool AddInputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions);
  bool SetOutputFile(Integer ATaskIndex, const String& AFileName, const TOutputOptions* AOptions = nullptr);
  bool SetOutputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions);
  // An output into the caller's stream, which must outlive the task.
  bool SetOutputStream(Integer ATaskIndex, TStream* AStream, const String& APrivateData,
                       const TOutputOptions* AOptions = nullptr);
  void ClearTasks();
  void Exchange(Integer ATaskIndex1, Integer ATaskIndex2);
  void RemoveTask(Integer ATaskIndex);
  Integer GetTaskIndex(const TCustomFFmpeg* AFFmpeg) const;

  void Start(Integer AThreadCount);
  void Pause();
  void Resume();
  void Stop(bool AWaitForStop = false);

  TFFmpeg* GetFFmpegs(Integer AIndex) const;
  TFFDecoder* GetDecoders(Integer ATaskIndex, Integer AFileIndex) const;
  AVFormatContext* GetInputFiles(Integer ATaskIndex, Integer AFileIndex) const;
  AVFormatContext* GetOutputFiles(Integer ATaskIndex, Integer AFileIndex) const;
  TInputOptions GetInputOptions(Integer ATaskIndex, Integer AFileIndex) const;
  TOutputOptions GetOutputOptions(Integer ATaskIndex, Integer AFileIndex) const;

  const String& LastErrMsg() const { return FLastErrMsg; }
  void* UserData = nullptr;
  Integer CustomMaxFiles = 20;
  bool HaltOnInvalidOption = true;
  bool Preview() const { return FPreview; }
  void SetPreview(bool AValue);
  bool PreviewBitmap() const { return FPreviewBitmap; }
  void SetPreviewBitmap(bool AValue);
  Integer ProgressInterval() const { return FProgressInterval; }
  // 100 or less stores 100.
  void SetProgressInterval(Integer AValue) { FProgressInterval = AValue <= 100 ? 100 : AValue; }
  Integer ReadTimeout = 10000;
  // The size of the preview bitmaps (the picture they are drawn into); 0
  // gives them each frame's own size. Read when a task starts.
  Integer PreviewWidth = 0;
  Integer PreviewHeight = 0;
  TThreadPriority ThreadPriority = tpNormal;
  bool TriggerEventInMainThread = true;
  Integer Verbose = 1;
  TFFDecoder* Decoder() const { return FDecoder.get(); }
  Integer TasksCount() const { return static_cast<Integer>(FTasks.size()); }
  bool Terminated() const { return FTerminated; }
  bool Working() const { return FWorking; }
  bool Paused() const { return FPaused; }

  TAudioHookEvent OnAudioHook;
  TBeforeFindStreamInfoEvent OnBeforeFindStreamInfo;
  TPreviewBitmapEvent OnPreviewBitmap;
  TProgressEvent OnProgress;
  TTerminateEvent OnTerminate;
  TVideoHookEvent OnVideoInputHook;
  TVideoHookEvent OnVideoOutputHook;
  TFrameHookEvent OnFrameInputHook;
  TFrameHookEvent OnFrameOutputHook;

 protected:
  // "Cannot %s while working." with the operation's name.
  void CheckNotWorking(const char16_t* AName) const;

  virtual void RelayInputVideoHook(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS, bool& AUpdate,
                                   bool& AStopHook);
  virtual void RelayOutputVideoHook(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS, bool& AUpdate,
                                    bool& AStopHook);
  virtual void RelayInputFrameHook(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AFrameNumber,
                                   Integer AWidth, Integer AHeight, Int64 APTS);
  virtual void RelayOutputFrameHook(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AFrameNumber,
                                    Integer AWidth, Integer AHeight, Int64 APTS);
  virtual void RelayPreviewBitmap(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS);
  virtual void RelayProgress(TObject* Sender, Integer AFileIndex, Integer AFrameNumber, Integer AFPS, Single AQuality,
                             Single ABitRate, Int64 ACurrentSize, Int64 ACurrentDuration, Int64 ATotalDuration);
  virtual void RelayTerminate(TObject* Sender);
  void RelayAudioHook(TObject* Sender, Int64 APTS, void* ASample, Integer ASize, Integer ASampleRate, Integer AChannels,
                      Integer ASampleFormat);
  void RelayBeforeFindStreamInfo(TObject* Sender, void* AFormatContext);

 private:
  friend class TFFmpeg;
  friend class TTerminateNotices;
  friend class TPreviewHandOver;
  std::unique_ptr<TFFmpeg> NewTask();
  TFFmpeg* Task(Integer AIndex) const;
  void StartNextTask();
  void NotifyAllTerminated();
  void SendTerminate(const TTerminateInfo& AInfo, bool AThreaded);
  void DeliverTerminate(const TTerminateInfo& AInfo, bool AInMainThread);
  void DeliverPreview(const TPreviewInfo& AInfo);
  // Runs an event's handler for a relay whose conversion waits for it: on
  // the main thread when asked to (at once when already there).
  template <typename F>
  void CallHandler(bool AInMainThread, F&& AHandler);
  void RelayVideoHook(TObject* Sender, const TVideoHookEvent& AHandler, TObject* ABitmap, Integer AFrameNumber,
                      Int64 APTS, bool& AUpdate, bool& AStopHook);
  void RelayFrameHook(TObject* Sender, const TFrameHookEvent& AHandler, TAVPicture* APicture, Integer APixFmt,
                      Integer AFrameNumber, Integer AWidth, Integer AHeight, Int64 APTS);
  void ApplyPostHooks();

  std::vector<std::unique_ptr<TFFmpeg>> FTasks;
  std::unique_ptr<TFFDecoder> FDecoder;
  String FLastErrMsg;
  bool FPreview = false;
  bool FPreviewBitmap = false;
  Integer FProgressInterval = 500;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FWorking{false};
  std::atomic<bool> FPaused{false};
  Integer FCompleteTasks = 0;
  Integer FCurrentTask = -1;
  Integer FPendingTasks = 0;
  bool FThreadMode = false;
  // Terminate notices leave in the order of the tasks' ends, one after the
  // other from one thread, so the -1 notice is always the last one.
  std::unique_ptr<TTerminateNotices> FNotices;
  // Preview pictures copied for the main thread, which draws them later:
  // the conversion does not wait for it.
  std::shared_ptr<TPreviewHandOver> FPreviews;
  // Set once every task of the run has relayed its end.
  TEvent* FAllEnded;
  TProgressInfo FProgressInfo;
  TTerminateInfo FTerminateInfo;
  TPreviewInfo FPreviewInfo;
  THookInfo FVideoHookInfo;
  TFrameHookInfo FFrameHookInfo;
  TCriticalSection* FAudioHookLock;
  TCriticalSection* FPreviewLock;
  TCriticalSection* FProgressLock;
  TCriticalSection* FTerminateLock;
  TCriticalSection* FVideoHookLock;
  TCriticalSection* FFrameHookLock;
  TCriticalSection* FFindStreamLock;
};

class TFFEncoder : public TCustomEncoder {
  QV_CLASS(TFFEncoder, TCustomEncoder)
 public:
  explicit TFFEncoder(TComponent* AOwner = nullptr) : TCustomEncoder(AOwner) {}
};
