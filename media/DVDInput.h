#pragma once
// Inputs named "opendvd:<root>|Title=t,FromChapter=f,ToChapter=l,AudioID=a,
// SubtitleID=s,AudioChannels=c,Deinterlace=d": a stretch of chapters of a
// DVD title, read through an I/O context over the title's VOB sectors and
// demuxed as an MPEG program stream. After probing, only the video, the
// chosen audio and the chosen subtitle streams are kept.

#include "core/Types.h"

struct AVIOContext;
struct AVFormatContext;
struct AVInputFormat;

namespace DVDInput {

struct TDVDName {
  String Root;  // "D:\"
  Integer Title = 0;
  Integer FromChapter = 0;
  Integer ToChapter = 0;
  Integer AudioID = 0;     // 0: no audio
  Integer SubtitleID = 0;  // 0: no subtitles
  Integer AudioChannels = 0;
  Integer Deinterlace = 0;  // -1: deinterlace
};

// What an opened name reads.
struct TDVDOpened {
  TDVDName Name;
  Int64 Duration = 0;  // microseconds: the chapters' playing time
};

bool IsDVDName(const char* AName);
bool IsDVDName(const String& AName);

// Checks the grammar only; false with a message that says which part is wrong.
bool Parse(const String& AName, TDVDName& AResult, String& AError);

// Parses the name, finds its disc and checks the title and chapters against
// it; null with a message when anything is wrong (nothing is read then).
AVIOContext* OpenIO(const char* AName, TDVDOpened& AOpened, String& AError);
// True for a context OpenIO made; CloseIO frees it and its disc.
bool OwnsIO(const AVIOContext* AContext);
void CloseIO(AVIOContext*& AContext);

// The program-stream demuxer the contexts are read with.
const AVInputFormat* InputFormat();

// After probing: every stream but the video, the chosen audio and the chosen
// subtitle is discarded; the duration becomes the chapters' time.
void SelectStreams(AVFormatContext* AContext, const TDVDOpened& AOpened);

}  // namespace DVDInput
