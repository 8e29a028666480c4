#pragma once
// Small general routines of the media engine; callable from any thread
// unless said otherwise.

#include "core/DynLib.h"
#include "core/Events.h"
#include "core/Types.h"

class TObject;
class THandleObject;
struct MSG;

namespace MyUtils {

// -1 when the file does not exist or cannot be examined.
Int64 GetFileSize(const String& AFileName);
String GetExeFileName();
// With a trailing path delimiter.
String GetExeFolder();

// Splits at the first ADelimiter: AHead gets what precedes it and, with
// ARemove, AText keeps what follows. Without the delimiter AHead gets the
// whole text and, with ARemove, AText becomes empty.
void CutAtDelimiter(String& AText, const String& ADelimiter, bool ARemove, String& AHead);

// "%.2f GB", "%.2f MB", "%.2f KB" above each power of 1024, else "%d Byte".
String SizeToText(Int64 ABytes);

// The negated standard-time bias of the local zone, in days.
Double LocalTimeZoneOffset();
// Seconds since 1970-01-01 as a local date-time value.
Double UnixTimeToLocal(Int64 ASeconds);
String FormatDateTimeText(const String& AFormat, Double AValue);

// Loads AFileName from AFolder when it is there, else by name through the
// system search. 0 on failure, with AErrorCode set to the system's code.
HMODULE LoadLibraryFromFolder(const String& AFolder, const String& AFileName, Integer& AErrorCode);

// Binds an entry point by name; a missing one that is not optional raises
// "Load function %s@%s error: %s" (BindVariable: "Load variable ...").
void BindFunctions(const String& ALibName, HMODULE AHandle, const char* AName, bool AOptional, void*& AEntry);
void BindVariable(const String& ALibName, HMODULE AHandle, const char* AName, bool AOptional, void*& AEntry);

// One message of the calling thread's queue: False when there is none; a
// quit message is taken and not dispatched; any other is translated and
// dispatched.
bool ProcessMessage(MSG& AMessage);
// The application's messages, through the framework's own loop.
void ProcessMessages();
// Waits for the object; on the main thread it keeps serving synchronised
// calls and the application's messages every 20 ms meanwhile.
void WaitServing(THandleObject& AObject);

// On the main thread the method runs at once; elsewhere it is handed to the
// main thread and the caller waits until it has run.
void CallInMainThread(const TNotifyEvent& AMethod, TObject* ASender);

}  // namespace MyUtils
