#pragma once
// Turns a job record and the facts probed from its source into the output
// options of the encoder: codec names of this engine, sizes, bitrates, the
// keep-aspect letterbox and the video filter chain.
#include "core/Types.h"

struct TOutputOptions;
struct ListviewItemsInfo;

// What the job starter probed from the first source's video stream.
struct TSourceFacts {
  Integer Width = 0;
  Integer Height = 0;
  Integer FrameRate = 25;
  // The rate as a fraction ("1/5") where FrameRate rounds it to 0: a slide
  // show keeps its pace at "Original Value". Empty otherwise.
  String SlowFrameRate;
  double Aspect = 0;
};

// A grid codec name as the engine names its encoder, with what that choice
// adds to the output.
struct TRealCodec {
  String Codec;
  String ForceFormat;
  String ExtOptions;
  String VideoTag;
};

namespace JobOutputOptions {

TRealCodec GetRealVideoCodec(const String& gridCodec);
String GetRealAudioCodec(const String& gridCodec);
// Volume percent text ("125%") to the engine's volume; 256 for any other.
Integer MapAudioVolume(const String& percentText);
void AddVideoFilter(TOutputOptions& options, const String& filter);
// Keep-aspect sizing of a WxH text for a source aspect (width / height);
// errors end it silently with what was set so far.
void BuildLetterBox(TOutputOptions& options, const String& sizeText, double sourceAspect);
// Rounds to the nearest integer, halves to the even neighbour.
Int64 RoundEven(double value);

// Fills the options from the job; raises EConvertError for a text that is
// not a number where one is needed.
void ApplyJobToOutputOptions(const ListviewItemsInfo& job, const TSourceFacts& source, TOutputOptions& options);

// The "DVD", "VCD" and "SVCD" profiles: the target preset chooses codecs
// and rates. False when the cell or variant names no disc target.
bool ApplyDiscTarget(const String& outputCell, const ListviewItemsInfo& job, double sourceAspect,
                     TOutputOptions& options);

// True when the options write a picture: a disc target, or a profile with
// video rows whose video is neither disabled nor dropped by "vn=1". An
// output without one is sound only.
bool OutputHasVideo(const ListviewItemsInfo& job, const TOutputOptions& options);

// Empty when the engine has the encoders the options name, else why not.
// The libraries must be loaded.
String MissingEncoder(const TOutputOptions& options);

}  // namespace JobOutputOptions
