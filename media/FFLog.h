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

// The latest error line the libraries logged on this thread (whatever the
// level shown), and its clearing.
String LastLibraryError();
void ClearLastLibraryError();

// The current library threshold (a library level).
Integer LibraryThreshold();

// Start-up and shut-down of the unit's process-wide state.
void Initialize();
void Finalize();

}  // namespace FFLog
