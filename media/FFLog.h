#pragma once
// The media engine's one logger: the engine's own lines and the media
// libraries' log output, filtered by one level, reassembled per thread,
// repeated lines folded, each finished line handed to OnLog.

#include <cstdarg>
#include <initializer_list>

#include "core/Format.h"
#include "media/FFBaseComponent.h"

enum TLogLevel { llQuiet, llPanic, llFatal, llError, llWarning, llInfo, llVerbose, llDebug };

struct TLogInfo {
  TObject* Sender = nullptr;
  Cardinal ThreadID = 0;
  TLogLevel LogLevel = llQuiet;
  String LogMsg;
};

using TLogEvent = TClosure<void(TObject* Sender, Cardinal AThreadID, TLogLevel ALogLevel, const String& ALogMsg)>;

class TFFLogger;
namespace FFLog {
TFFLogger* FFLogger();
}

class TFFLogger : public TFFBaseComponent {
  QV_CLASS(TFFLogger, TFFBaseComponent)
 public:
  // Frees an auto-created logger first; a second logger made by the
  // application is refused with "Allow creating only one instance of TFFLogger.".
  explicit TFFLogger(TComponent* AOwner = nullptr);
  ~TFFLogger() override;

  // Installs the library log callback and applies the level; the library's
  // log functions must be bound.
  void InstallAVLogCallback();

  TLogLevel LogLevel() const { return FLogLevel; }
  void SetLogLevel(TLogLevel AValue);
  bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
  void SetTriggerEventInMainThread(bool AValue) { FTriggerEventInMainThread = AValue; }
  const TLogEvent& OnLog() const { return FOnLog; }
  void SetOnLog(const TLogEvent& AValue) { FOnLog = AValue; }
  bool AutoCreated() const { return FAutoCreated; }

  // A level name ("quiet" .. "debug", any case) or an integer library level.
  void OptLogLevel(const String& AArg);

  // Whether a line of the level would reach OnLog: work done only for a
  // line is skipped when nobody would see it.
  bool Delivers(TLogLevel ALogLevel) const;
  void Log(TObject* Sender, TLogLevel ALogLevel, const String& ALogMsg);
  void Log(TObject* Sender, TLogLevel ALogLevel, const String& AFormat, std::initializer_list<TVarRec> AArgs);

  // Hands a finished record to OnLog (on the main thread when asked to).
  void Deliver(const TLogInfo& AInfo);

 private:
  friend TFFLogger* FFLog::FFLogger();
  bool FAutoCreated = false;
  bool FTriggerEventInMainThread = true;
  TLogLevel FLogLevel = llInfo;
  TLogInfo FLogInfo;
  TLogEvent FOnLog;
};

namespace FFLog {

// The single logger; made (auto-created, without owner) on first use.
TFFLogger* FFLogger();

String LogLevelText(TLogLevel ALevel);
Integer LogLevelToLibrary(TLogLevel ALevel);
TLogLevel LibraryToLogLevel(Integer ALevel);

// The media libraries' log callback.
void LibraryLogCallback(void* AContext, int ALevel, const char* AFormat, va_list AArgs);
// Writes a line as the libraries do, through the callback above.
void LibraryLog(void* AContext, int ALevel, const char* AFormat, ...) __attribute__((format(printf, 3, 4)));

// The current library threshold (a library level).
Integer LibraryThreshold();

// While one lives on a thread, it keeps the last line of error level or
// worse that the media libraries log on that thread, whatever the log level:
// the reason a library call gives for refusing (a codec's "width and height
// must be a multiple of 16"), for a message that names the real cause.
class TLibraryErrorCapture {
 public:
  TLibraryErrorCapture();
  ~TLibraryErrorCapture();
  TLibraryErrorCapture(const TLibraryErrorCapture&) = delete;
  TLibraryErrorCapture& operator=(const TLibraryErrorCapture&) = delete;
  // Without the context prefix and the line end; empty when none came.
  const String& LastError() const { return FLast; }
  void Add(const std::string& AText);

 private:
  TLibraryErrorCapture* FOuter;
  std::string FPartial;
  String FLast;
};

// While one lives on a thread, it notes whether the media libraries log a
// warning or worse with the watched context (an input's reader), whatever
// the log level: a reader that passes over damaged data says so only there.
class TContextWarningWatch {
 public:
  explicit TContextWarningWatch(const void* AContext);
  ~TContextWarningWatch();
  TContextWarningWatch(const TContextWarningWatch&) = delete;
  TContextWarningWatch& operator=(const TContextWarningWatch&) = delete;
  bool Warned() const { return FWarned; }
  // Watches from here on the context that another watched, the one that
  // replaces this one's, with what that watch saw.
  void Follow(const TContextWarningWatch& AOther) {
    FContext = AOther.FContext;
    FWarned = AOther.FWarned;
  }
  void Note(const void* AContext, int ALevel);

 private:
  TContextWarningWatch* FOuter;
  const void* FContext;
  bool FWarned = false;
};

// Start-up and shut-down of the unit's process-wide state.
void Initialize();
void Finalize();

}  // namespace FFLog
