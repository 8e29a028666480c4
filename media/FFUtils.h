#pragma once
// Shared services of the media engine: the name-based option set of the
// libraries' option system, and texts for error codes, times, media kinds,
// picture types and codecs.

#include <string>
#include <vector>

#include "core/Types.h"

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct SwsContext;

// One per conversion and per player.
struct TFFOptions {
  std::vector<AnsiString> opt_names;
  std::vector<AnsiString> opt_values;
  // Codec defaults per media kind: video, audio, data, subtitle, attachment.
  AVCodecContext* avcodec_opts[5] = {};
  AVFormatContext* avformat_opts = nullptr;
  SwsContext* sws_opts = nullptr;
  AVDictionary* format_opts = nullptr;
  AVDictionary* video_opts = nullptr;
  AVDictionary* audio_opts = nullptr;
  AVDictionary* sub_opts = nullptr;
  // The text of the last refusal.
  String LastError;
};

namespace FFUtils {

// Option flags of the libraries, as the engine combines them.
constexpr Integer OptEncoding = 1, OptDecoding = 2, OptAudio = 8, OptVideo = 16, OptSubtitle = 32;
constexpr Int64 NoTimestamp = static_cast<Int64>(0x8000000000000000ull);

void InitOptions(TFFOptions& AOptions, Integer AScalerFlags);
void FreeOptions(TFFOptions& AOptions);
// Accepts or refuses one generic option; a refusal leaves its text in
// AOptions.LastError and logs it at the libraries' error level.
bool OptDefault(TFFOptions& AOptions, const AnsiString& AName, const AnsiString& AValue);
// Applies the recorded options to a codec context (ACodecContext) or a
// format context (AFormatContext); ADefaults is the matching defaults object.
void ApplyOptions(TFFOptions& AOptions, AVCodecContext* ACodecContext, AVFormatContext* AFormatContext, void* ADefaults,
                  const AVCodec* ACodec, Integer AFlags);

// The whole file with a terminating zero: 0, -1 when it cannot be opened,
// -12 when memory runs out.
Integer ReadFile(const String& AFileName, std::string& AContents);

String ErrorText(const String& AName, Integer ACode);
String TimeToText(Int64 AMicroseconds);
Int64 FrameDuration(Integer ANum, Integer ADen);
String MediaTypeText(Integer AKind);
String PictureTypeText(Integer AType);
String CodecText(const AVCodecContext* AContext, bool AEncoder);
String MetadataValue(const AVDictionary* ADictionary, const AnsiString& AKey, const String& ADefault);

}  // namespace FFUtils
