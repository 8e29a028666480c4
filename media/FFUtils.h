#pragma once
// Shared services of the media engine: the name-based option set of the
// libraries' option system, and texts for error codes, times, media kinds,
// picture types and codecs.

#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Types.h"

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;
struct SwsContext;
struct SwrContext;

// A picture as the libraries lay it out: four planes and their line sizes.
struct TAVPicture {
  unsigned char* data[4] = {};
  int linesize[4] = {};
};

// The converter fills the framework's bitmaps, in the framework's formats.
#include "framework/Graphics.h"
using TBMPPixelFormat = TPixelFormat;

// A device-independent bitmap description of the current RGB picture.
struct TDIBInfo {
  Integer bmType = 0;
  Integer bmWidth = 0;
  Integer bmHeight = 0;
  Integer bmWidthBytes = 0;
  Word bmPlanes = 0;
  Word bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// Turns decoded pictures of any pixel format into an RGB picture with rows
// padded to 32 bits and a framework bitmap, and back, through the scaling
// library.
class TFormatConverter : public TObject {
  QV_CLASS(TFormatConverter, TObject)
 public:
  TFormatConverter();
  ~TFormatConverter() override;
  TFormatConverter(const TFormatConverter&) = delete;
  TFormatConverter& operator=(const TFormatConverter&) = delete;

  Integer BitsPixel() const;
  // 8, 15, 16, 24 or 32; anything else raises "Invalid BitsPixel %d".
  void SetBitsPixel(Integer AValue);
  TBMPPixelFormat BMPPixFmt() const { return FBMPPixFmt; }
  // pf8bit..pf32bit; anything else raises "Invalid PixelFormat %d".
  void SetBMPPixFmt(TBMPPixelFormat AValue);
  // The library pixel format matching the bitmap format.
  Integer AVPixFmt() const { return FAVPixFmt; }

  const TDIBInfo* DIB() const { return &FDIB; }
  // The bitmap of the converter's format, filled by PictureToRGB on request.
  TBitmap* Bitmap() const { return FBitmap; }
  // Copy the current RGB picture into the bitmap row by row, and back.
  void RGBToBitmap();
  void BitmapToRGB();
  const TAVPicture* RGBPicture() const { return &FRGBPicture; }
  const TAVPicture* RGBPictureRef() const { return FRGBPictureRef; }
  const String& LastErrMsg() const { return FLastErrMsg; }

  // AToBitmap asks for the copy into the bitmap; the RGB picture and the
  // DIB description are made either way.
  bool PictureToRGB(const TAVPicture* APicture, Integer APixFmt, bool AToBitmap, Integer AHeight, Integer AWidth);
  bool RGBToPicture(TAVPicture* APicture, Integer APixFmt, Integer AHeight, Integer AWidth);

 private:
  void Reset();

  Integer FBitsPixel = 24;
  Integer FAVPixFmt = -1;
  TBMPPixelFormat FBMPPixFmt = pf24bit;
  TDIBInfo FDIB;
  TBitmap* FBitmap;
  unsigned char* FRGBBuffer = nullptr;
  Integer FRGBBufSize = 0;
  TAVPicture FRGBPicture;
  const TAVPicture* FRGBPictureRef = nullptr;
  SwsContext* FtoRGB_convert_ctx = nullptr;
  SwsContext* FfromRGB_convert_ctx = nullptr;
  String FLastErrMsg;
};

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
// The options of a kind's dictionary that a stream of the kind (AFlags:
// OptVideo, OptAudio or OptSubtitle with OptEncoding or OptDecoding) whose
// codec is ACodec takes, as the ffmpeg command picks them for each stream:
// the generic codec options and the codec's own, and an "a", "v" or "s"
// name of a generic option for its kind without the letter. The caller
// frees the result.
AVDictionary* StreamCodecOptions(const AVDictionary* AOptions, const AVCodec* ACodec, Integer AFlags);
// Before a decoder opens: one told to stop at the first damaged picture
// ("err_detect" with "explode", on the context or in AOptions) decodes
// without frame threads, since with them the libraries abort the whole
// program at such a picture.
void KeepExplodingDecoderOffFrameThreads(AVCodecContext* AContext, const AVDictionary* AOptions);
// An option of the kind's dictionaries that no stream of an output file
// took, reported as the ffmpeg command reports it: a warning, or an error
// text (returned, and nothing logged) when it is no encoding option at all.
// Empty when nothing is amiss.
String ReportUnusedCodecOptions(const TFFOptions& AOptions, const std::vector<const AVDictionary*>& AUsed,
                                Integer AFileIndex, const String& AFileName);

// The whole file with a terminating zero: 0, -1 when it cannot be opened,
// -12 when memory runs out.
Integer ReadFile(const String& AFileName, std::string& AContents);

// The library filters that show a stream's pictures upright, as its display
// matrix asks and the ffmpeg command does ("transpose=dir=clock",
// "hflip,vflip", ...): empty for an upright stream, and for turns other than
// quarter turns. ASideways: the upright picture swaps width and height.
String UprightFilters(const AVStream* AStream, bool* ASideways = nullptr);

// Initialises a resampler whose layouts, formats and rates are set, with
// the filter that every resampling of the engine uses; the libraries' result.
int InitResampler(SwrContext* AContext);

String ErrorText(const String& AName, Integer ACode);
String TimeToText(Int64 AMicroseconds);
Int64 FrameDuration(Integer ANum, Integer ADen);
String MediaTypeText(Integer AKind);
String PictureTypeText(Integer AType);
String CodecText(const AVCodecContext* AContext, bool AEncoder);
String MetadataValue(const AVDictionary* ADictionary, const AnsiString& AKey, const String& ADefault);

// Objects named in option texts, filter arguments and file names ("a=%d")
// travel as numbers of this process-wide table, never as addresses: a text
// can name only an object that is registered. Numbers start at 1 and are not
// reused; 0 and unknown numbers name nothing.
Integer RegisterObjectHandle(void* AObject);
void UnregisterObjectHandle(Integer AHandle);
void* FindObjectHandle(Integer AHandle);
// The live integers of "nativeeq" and "nativehue" have numbers of their own
// kind: a filter writes a clamped value back through the one it finds, so a
// number of any other object must find nothing here, and a live integer's
// number nothing through FindObjectHandle.
Integer RegisterLiveInteger(Integer* AValue);
Integer* FindLiveInteger(Integer AHandle);

}  // namespace FFUtils
