/*
 * Helpers for file sizes, text, dates, shared libraries and calls on the main thread, mostly
 * independent of one another. The two binding functions share one symbol lookup and differ only in
 * their error text.
 */
#include "media/MyUtils.h"

#include <sys/stat.h>

#include <ctime>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Threads.h"
#include "core/Utf.h"

namespace MyUtils {

// Gives -1 for an empty name or a failed stat, which keeps failure apart from the 0 of an empty
// file.
Int64 GetFileSize(const String& AFileName) {
  if (AFileName.empty()) return -1;
  struct stat st;
  if (::stat(StringToFileName(ExpandFileName(AFileName)).c_str(), &st) != 0) return -1;
  return static_cast<Int64>(st.st_size);
}

String GetExeFileName() { return ParamStr(0); }

String GetExeFolder() { return IncludeTrailingPathDelimiter(ExtractFileDir(GetExeFileName())); }

// With "a;b;c" and ";" the head becomes "a" and, if ARemove is set, the text "b;c". Without a
// match the head is the whole text and removal empties it, so repeated cutting comes to an end.
void CutAtDelimiter(String& AText, const String& ADelimiter, bool ARemove, String& AHead) {
  const auto pos = ADelimiter.empty() ? String::npos : AText.find(ADelimiter);
  if (pos == String::npos) {
    AHead = AText;
    if (ARemove) AText.clear();
    return;
  }
  AHead = AText.substr(0, pos);
  if (ARemove) AText = AText.substr(pos + ADelimiter.size());
}

// The limits themselves stay in the smaller unit: 1024 gives "1024 Byte", 1536 gives "1.50 KB".
String SizeToText(Int64 ABytes) {
  if (ABytes > 1073741824) return Format(u"%.2f GB", {ABytes / 1073741824.0});
  if (ABytes > 1048576) return Format(u"%.2f MB", {ABytes / 1048576.0});
  if (ABytes > 1024) return Format(u"%.2f KB", {ABytes / 1024.0});
  return Format(u"%d Byte", {ABytes});
}

Double LocalTimeZoneOffset() {
  // Sets `timezone`, so it has to come first. One hour east of UTC that is -3600, and the result
  // is 1/24 of a day.
  tzset();
  // `timezone` is the standard-time offset west of UTC in seconds.
  return -static_cast<Double>(timezone) / 60.0 / 1440.0;
}

// Day 25569 is 1 January 1970 counted from 30 December 1899; in UTC, 43200 seconds give 25569.5,
// noon of that day.
Double UnixTimeToLocal(Int64 ASeconds) { return ASeconds / 86400.0 + 25569.0 + LocalTimeZoneOffset(); }

String FormatDateTimeText(const String& AFormat, Double AValue) { return FormatDateTime(AFormat, AValue); }

HMODULE LoadLibraryFromFolder(const String& AFolder, const String& AFileName, Integer& AErrorCode) {
  AErrorCode = 0;
  const HMODULE handle = AFolder.empty() ? LoadLibrary(AFileName) : LoadLibraryFrom(AFolder, AFileName);
  if (handle == 0) AErrorCode = GetLastError();
  return handle;
}

static void Bind(const char16_t* AMessage, const String& ALibName, HMODULE AHandle, const char* AName, bool AOptional,
                 void*& AEntry) {
  // Written before the check, so a missing optional entry is left null and the caller has to test
  // it.
  AEntry = GetProcAddress(AHandle, AName);
  if (AEntry == nullptr && !AOptional) {
    const String name = UTF8ToString(AName);
    throw Exception(Format(AMessage, {name, ALibName, LastLibraryError()}));
  }
}

void BindFunctions(const String& ALibName, HMODULE AHandle, const char* AName, bool AOptional, void*& AEntry) {
  Bind(u"Load function %s@%s error: %s", ALibName, AHandle, AName, AOptional, AEntry);
}

void BindVariable(const String& ALibName, HMODULE AHandle, const char* AName, bool AOptional, void*& AEntry) {
  Bind(u"Load variable %s@%s error: %s", ALibName, AHandle, AName, AOptional, AEntry);
}

void CallInMainThread(const TNotifyEvent& AMethod, TObject* ASender) {
  if (GetCurrentThreadId() == MainThreadID()) {
    AMethod(ASender);
    return;
  }
  // Capturing the method by reference relies on Synchronize returning only after the call has run.
  TThread::Synchronize(nullptr, [&AMethod, ASender] { AMethod(ASender); });
}

}  // namespace MyUtils
