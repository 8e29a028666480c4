/*
 * Turns the media libraries' log calls, and lines logged by the program itself, into single-line
 * records for an OnLog handler. Library text passes the thread's capture and watch objects first,
 * then a threshold, and is then assembled per thread under one process-wide lock. Completed lines
 * are handed on after that lock is released. That process-wide state also points to the one
 * logger, which is made on demand and gives way when the application constructs its own. Level
 * changes reach the libraries only once their log functions are bound.
 */
#include "media/FFLog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "core/TypInfo.h"
#include "media/FFAPI.h"

namespace {

// Indexed by the TLogLevel ordinal, so the order must stay that of the enum.
const char16_t* const LevelTexts[] = {u"quiet",   u"panic", u"fatal",   u"error",
                                      u"warning", u"info",  u"verbose", u"debug"};

const char16_t* const LogLevelNames[] = {u"llQuiet",   u"llPanic", u"llFatal",   u"llError",
                                         u"llWarning", u"llInfo",  u"llVerbose", u"llDebug"};
const TEnumInfo LogLevelInfo{u"TLogLevel", LogLevelNames, 8};

// The level has no default: a new logger takes the libraries' threshold of
// the moment, so a form stores the level it was given whatever it is.
const TPropInfo LoggerProps[] = {
    QV_PROP_ORD_(TFFLogger, LogLevel, tkEnumeration, &LogLevelInfo, false, 0),
    QV_PROP_BOOL(TFFLogger, TriggerEventInMainThread, true),
    QV_PROP_EVENT(TFFLogger, OnLog),
};
// A form that holds a configured logger creates it by class name.
const bool LoggerClassRegistered = (RegisterClass(TFFLogger::StaticClass()), true);

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TFFLogger, TFFBaseComponent, LoggerProps)

namespace {

struct TLogItem {
  Cardinal ThreadID;
  std::string LogMsg;
  TLogItem* Next;
};

// One per process: the partial library line of each thread, the previous
// library line and its repeat count, under the log lock.
struct TLogState {
  TCriticalSection Lock;
  TLogItem* Head = nullptr;
  std::string Previous;
  Integer RepeatCount = 0;
  // Level 32 converts to llInfo, which a logger made before any level change therefore starts
  // with.
  Integer Threshold = 32;
  TFFLogger* Instance = nullptr;

  ~TLogState() { Clear(); }
  void Clear() {
    std::lock_guard hold(Lock);
    while (Head) {
      TLogItem* next = Head->Next;
      delete Head;
      Head = next;
    }
    Previous.clear();
    RepeatCount = 0;
  }
  // The caller holds Lock. A thread's first line adds an item at the head, and the item stays
  // until Clear, so its pointer remains valid while the lock is held.
  TLogItem* ItemOf(Cardinal AThreadID) {
    for (TLogItem* p = Head; p; p = p->Next)
      if (p->ThreadID == AThreadID) return p;
    Head = new TLogItem{AThreadID, std::string(), Head};
    return Head;
  }
};

TLogState& LogState() {
  static TLogState state;
  return state;
}

bool LibraryLogBound() { return FFAPI::av_log_set_level != nullptr && FFAPI::av_log_set_callback != nullptr; }

// The libraries call it from their C frames, some on threads of their own:
// nothing may unwind through those, so a line that cannot be delivered is lost.
void LibraryLogEntry(void* AContext, int ALevel, const char* AFormat, va_list AArgs) {
  try {
    FFLog::LibraryLogCallback(AContext, ALevel, AFormat, AArgs);
  } catch (...) {
  }
}

// Bytes one by one become characters, as the libraries' lines are 8-bit.
String BytesToText(const std::string& ABytes) {
  String result;
  result.reserve(ABytes.size());
  // The unsigned type keeps a byte such as 0xE9 at 233; a signed char could widen to a negative
  // value.
  for (unsigned char c : ABytes) result.push_back(static_cast<Char>(c));
  return result;
}

std::string VFormat(const char* AFormat, va_list AArgs) {
  // A "%s" of an empty text formats nothing; so does an empty format.
  va_list copy;
  // Each pass works on its own copy because vsnprintf consumes the list, and the log callback may
  // format the same arguments twice. For "abc" the first pass returns 3, the buffer gets 4 bytes
  // for the terminator, and the result is cut back to 3.
  va_copy(copy, AArgs);
  const int needed = std::vsnprintf(nullptr, 0, AFormat, copy);
  va_end(copy);
  if (needed <= 0) return std::string();
  std::string result(static_cast<size_t>(needed) + 1, '\0');
  va_copy(copy, AArgs);
  std::vsnprintf(result.data(), result.size(), AFormat, copy);
  va_end(copy);
  result.resize(static_cast<size_t>(needed));
  return result;
}

std::string ContextPrefix(void* AContext) {
  if (!AContext) return std::string();
  // A logging context must begin with a pointer to its AVClass; a null one gives no prefix.
  const AVClass* cls = *static_cast<AVClass**>(AContext);
  if (!cls) return std::string();
  char buf[512];
  std::string prefix;
  // The offset is counted in bytes from the start of the context to its parent pointer, and zero
  // means there is no parent.
  if (cls->parent_log_context_offset) {
    void* parent = *reinterpret_cast<void**>(static_cast<char*>(AContext) + cls->parent_log_context_offset);
    if (parent && *static_cast<AVClass**>(parent)) {
      const AVClass* pcls = *static_cast<AVClass**>(parent);
      std::snprintf(buf, sizeof buf, "[%s @ %p] ", pcls->item_name ? pcls->item_name(parent) : "", parent);
      prefix += buf;
    }
  }
  std::snprintf(buf, sizeof buf, "[%s @ %p]", cls->item_name ? cls->item_name(AContext) : "", AContext);
  prefix += buf;
  return prefix;
}

thread_local FFLog::TLibraryErrorCapture* ErrorCapture = nullptr;
thread_local FFLog::TContextWarningWatch* WarningWatch = nullptr;
constexpr int LibraryErrorLevel = 16;

}  // namespace

TFFLogger::TFFLogger(TComponent* AOwner) : TFFBaseComponent(AOwner) {
  TLogState& st = LogState();
  if (st.Instance) {
    // Only an auto-created logger may be replaced. Its destructor clears Instance, which is set to
    // the new logger below.
    if (!st.Instance->FAutoCreated) throw Exception(u"Allow creating only one instance of TFFLogger.");
    delete st.Instance;
  }
  FTriggerEventInMainThread = true;
  // Starting from the current threshold keeps a level already in force when this logger replaces
  // another.
  FLogLevel = FFLog::LibraryToLogLevel(st.Threshold);
  st.Instance = this;
}

TFFLogger::~TFFLogger() {
  if (LogState().Instance == this) LogState().Instance = nullptr;
}

void TFFLogger::InstallAVLogCallback() {
  Assert(LibraryLogBound(), u"the library log functions are not bound");
  FFAPI::av_log_set_callback(&LibraryLogEntry);
  const Integer level = FFLog::LogLevelToLibrary(FLogLevel);
  // The libraries pass a custom callback lines of every level, so this stored copy is what
  // LibraryLogCallback filters by.
  LogState().Threshold = level;
  FFAPI::av_log_set_level(level);
}

void TFFLogger::SetLogLevel(TLogLevel AValue) {
  if (AValue == FLogLevel) return;
  FLogLevel = AValue;
  // Before the libraries are bound only the field changes; InstallAVLogCallback applies it later.
  if (LibraryLogBound()) {
    const Integer level = FFLog::LogLevelToLibrary(AValue);
    LogState().Threshold = level;
    FFAPI::av_log_set_level(level);
  }
}

void TFFLogger::OptLogLevel(const String& AArg) {
  Integer level = 0;
  bool named = false;
  for (int i = 0; i < 8; ++i)
    if (SameText(AArg, LevelTexts[i])) {
      level = FFLog::LogLevelToLibrary(static_cast<TLogLevel>(i));
      named = true;
      break;
    }
  // A number is rounded to a named level: 20 gives 20 / 8 + 1 = 3, which is llError, and the
  // threshold then becomes 16.
  if (!named) level = StrToInt(AArg);
  SetLogLevel(FFLog::LibraryToLogLevel(level));
}

bool TFFLogger::Delivers(TLogLevel ALogLevel) const {
  // Verbose lines pass at every level except llQuiet, so at llInfo a verbose line is delivered
  // while a debug line is not.
  return Assigned(FOnLog) && (ALogLevel <= FLogLevel || (ALogLevel == llVerbose && FLogLevel != llQuiet));
}

void TFFLogger::Log(TObject* Sender, TLogLevel ALogLevel, const String& ALogMsg) {
  if (!Delivers(ALogLevel)) return;
  TLogInfo info;
  info.Sender = Sender;
  info.ThreadID = GetCurrentThreadId();
  info.LogLevel = ALogLevel;
  info.LogMsg = ALogMsg;
  Deliver(info);
}

// The text is formatted before the level is tested, so callers with costly arguments can ask
// Delivers first.
void TFFLogger::Log(TObject* Sender, TLogLevel ALogLevel, const String& AFormat, std::initializer_list<TVarRec> AArgs) {
  Log(Sender, ALogLevel, Format(AFormat, AArgs));
}

void TFFLogger::Deliver(const TLogInfo& AInfo) {
  const TLogEvent handler = FOnLog;
  if (!Assigned(handler)) return;
  if (FTriggerEventInMainThread && GetCurrentThreadId() != MainThreadID()) {
    TLogInfo copy = AInfo;
    // Synchronize blocks this thread until the main thread has run the handler, so no lock the
    // main thread may need can be held here.
    TThread::Synchronize(nullptr, [handler, copy] { handler(copy.Sender, copy.ThreadID, copy.LogLevel, copy.LogMsg); });
  } else {
    handler(AInfo.Sender, AInfo.ThreadID, AInfo.LogLevel, AInfo.LogMsg);
  }
}

namespace FFLog {

TFFLogger* FFLogger() {
  TLogState& st = LogState();
  // Library lines of several threads may be the first use at once.
  std::lock_guard hold(st.Lock);
  if (!st.Instance) {
    // The constructor stores the new logger in Instance. The flag set next is what lets the
    // application replace it and Finalize free it.
    auto* logger = new TFFLogger(nullptr);
    logger->FAutoCreated = true;
  }
  return st.Instance;
}

String LogLevelText(TLogLevel ALevel) { return LevelTexts[ALevel]; }

// Maps llQuiet to -8, llPanic to 0, llError to 16 and llDebug to 48; a lower number is more
// severe.
Integer LogLevelToLibrary(TLogLevel ALevel) { return (static_cast<Integer>(ALevel) - 1) * 8; }

TLogLevel LibraryToLogLevel(Integer ALevel) {
  // Values between two steps fall to the more severe one, as 39 / 8 + 1 = 5 is llInfo. Results
  // outside the enum are clamped to its ends.
  Integer ordinal = ALevel / 8 + 1;
  if (ordinal < llQuiet) ordinal = llQuiet;
  if (ordinal > llDebug) ordinal = llDebug;
  return static_cast<TLogLevel>(ordinal);
}

Integer LibraryThreshold() { return LogState().Threshold; }

// Captures nest as a stack on their thread, so they must be destroyed there in reverse order. Only
// the innermost receives text.
TLibraryErrorCapture::TLibraryErrorCapture() : FOuter(ErrorCapture) { ErrorCapture = this; }

TLibraryErrorCapture::~TLibraryErrorCapture() { ErrorCapture = FOuter; }

void TLibraryErrorCapture::Add(const std::string& AText) {
  FPartial += AText;
  size_t eol;
  // Text may arrive in pieces, so only completed lines count, and a blank one does not replace the
  // last error.
  while ((eol = FPartial.find('\n')) != std::string::npos) {
    const String line = Trim(BytesToText(FPartial.substr(0, eol)));
    FPartial.erase(0, eol + 1);
    if (!line.empty()) FLast = line;
  }
}

TContextWarningWatch::TContextWarningWatch(const void* AContext) : FOuter(WarningWatch), FContext(AContext) {
  WarningWatch = this;
}

TContextWarningWatch::~TContextWarningWatch() { WarningWatch = FOuter; }

void TContextWarningWatch::Note(const void* AContext, int ALevel) {
  if (AContext && AContext == FContext && ALevel <= AV_LOG_WARNING) FWarned = true;
  // Unlike error captures, outer watches are told as well, since each may watch a different
  // context.
  if (FOuter) FOuter->Note(AContext, ALevel);
}

void LibraryLogCallback(void* AContext, int ALevel, const char* AFormat, va_list AArgs) {
  // The watch and the capture come before the threshold test so that they work even when the line
  // itself is filtered out.
  if (WarningWatch) WarningWatch->Note(AContext, ALevel);
  if (ErrorCapture && ALevel <= LibraryErrorLevel) ErrorCapture->Add(VFormat(AFormat ? AFormat : "", AArgs));
  TLogState& st = LogState();
  if (ALevel > st.Threshold) return;
  const Cardinal thread = GetCurrentThreadId();
  std::vector<String> lines;
  String repeatNote;
  {
    std::lock_guard hold(st.Lock);
    TLogItem* item = st.ItemOf(thread);
    std::string text;
    // Only the start of a line gets the prefix; a continuation of the thread's unfinished line is
    // appended bare.
    if (AContext && item->LogMsg.empty()) text = ContextPrefix(AContext);
    text += VFormat(AFormat ? AFormat : "", AArgs);
    // Only text ending in a newline can count as a repeat. The prefix is part of the comparison,
    // so the same message from another context is a new line.
    if (!text.empty() && text.back() == '\n' && text == st.Previous) {
      ++st.RepeatCount;
    } else {
      // A line logged four times in a row is delivered once, and the next different text brings a
      // note of 3 repeats. A single repeat is dropped without a note.
      if (st.RepeatCount > 1) repeatNote = Format(u"    Last message repeated %d times", {st.RepeatCount});
      st.RepeatCount = 0;
      st.Previous = text;
      item->LogMsg += text;
      size_t eol;
      while ((eol = item->LogMsg.find('\n')) != std::string::npos) {
        lines.push_back(BytesToText(item->LogMsg.substr(0, eol)));
        item->LogMsg.erase(0, eol + 1);
      }
    }
  }
  // Delivered after the lock is left: a worker waiting for the main thread
  // must not hold what the main thread needs for its own library lines.
  if (repeatNote.empty() && lines.empty()) return;
  // FFLogger takes the log lock itself, another reason to call it only after the block above.
  TFFLogger* logger = FFLogger();
  TLogInfo info;
  info.Sender = logger;
  info.ThreadID = thread;
  // A repeat note carries the level and thread of the line that ended the run, and goes out before
  // it.
  info.LogLevel = LibraryToLogLevel(ALevel);
  if (!repeatNote.empty()) {
    info.LogMsg = repeatNote;
    logger->Deliver(info);
  }
  for (const String& line : lines) {
    info.LogMsg = line;
    logger->Deliver(info);
  }
}

// The format needs a closing newline to be delivered at once; without one the text waits as the
// thread's partial line.
void LibraryLog(void* AContext, int ALevel, const char* AFormat, ...) {
  va_list args;
  va_start(args, AFormat);
  LibraryLogCallback(AContext, ALevel, AFormat, args);
  va_end(args);
}

void Initialize() { LogState(); }

void Finalize() {
  TLogState& st = LogState();
  // A logger the application made is left to its owner. Deleting the auto-created one also resets
  // Instance.
  if (st.Instance && st.Instance->AutoCreated()) delete st.Instance;
  st.Clear();
}

}  // namespace FFLog
