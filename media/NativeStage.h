#pragma once
// Private to media/: a video stage that the engine runs itself inside a
// filter chain. The library of this generation cannot take filters of ours,
// so a chain is split into library segments and native stages, run in the
// chain's order.

#include <vector>

#include "core/Types.h"

struct AVFrame;
struct AVFilterContext;
struct AVFilterGraph;
struct SwsContext;

class TNativeVideoStage {
 public:
  virtual ~TNativeVideoStage() = default;
  // Takes the input's size, pixel format and sample aspect ratio and sets
  // the output's; False with the reason in AError when it cannot run.
  virtual bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen,
                         String& AError) = 0;
  // Turns one frame into the frames that follow from it (native stages give
  // exactly one); the caller owns them. False when memory runs out.
  virtual bool Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) = 0;
  // At the end of the input: the frames a stage still holds.
  virtual void Flush(std::vector<AVFrame*>& AOut) {}
  Integer OutWidth = 0, OutHeight = 0, OutPixFmt = -1, OutSarNum = 0, OutSarDen = 1;
  // The time base of the frames' stamps, in and out; set before Configure.
  Integer TimeBaseNum = 1, TimeBaseDen = 1000000;
};

namespace NativeStage {
// The filter names that the engine runs itself.
bool IsNativeFilter(const String& AName);
// Splits a chain at its top-level commas into library segments and native
// stages, in order. AFirstLibrary gets the library filters before the first
// native stage; every later segment becomes a stage of AStages. False with
// the reason in AError for a chain it cannot run.
bool SplitFilterChain(const String& AChain, String& AFirstLibrary, std::vector<TNativeVideoStage*>& AStages,
                      String& AError);
// Parses a library chain into AGraph between AFrom's output and ATo's input;
// the library's error code, negative, when it cannot.
int ParseChainBetween(AVFilterGraph* AGraph, AVFilterContext* AFrom, AVFilterContext* ATo, const String& AChain);
// The planar YUV formats that native stages take.
bool PixelFormatOk(Integer APixFmt);
// The format a native stage works in for frames of APixFmt: the format
// itself when the stages take it, else the planar YUV format nearest to it.
Integer PlanarFormatFor(Integer APixFmt);

// Turns frames into the planar YUV format that native stages take; a stage
// converts other formats with it first. It keeps its scaler while the
// frames' size and format stay: making one costs far more than a frame's
// conversion, and a job's stages see every frame of a source.
class TPlanarConverter {
 public:
  TPlanarConverter() = default;
  ~TPlanarConverter();
  TPlanarConverter(const TPlanarConverter&) = delete;
  TPlanarConverter& operator=(const TPlanarConverter&) = delete;
  // A frame in PlanarFormatFor(its format) with the frame's size and
  // properties; nullptr when memory runs out.
  AVFrame* Convert(const AVFrame* AFrame);

 private:
  SwsContext* FScaler = nullptr;
  Integer FWidth = 0, FHeight = 0, FFormat = -1;
};
}  // namespace NativeStage

namespace NativeStage {
// The two settings of "nativeeq" and "nativehue": own values, or live
// integers of the caller named by handle numbers, read again per frame.
struct TTwoValues {
  Integer Own[2] = {0, 0};
  Integer* Ptr[2] = {nullptr, nullptr};
  Integer Last[2] = {0, 0};
  const char* Names[2] = {"", ""};
  const char* Filter = "";
  bool Active = false;
};
bool ParseTwoValues(const String& AArgs, TTwoValues& AValues, String& AError);
// Reads both values, clamps them to -100..100 (writing the clamped value
// back and logging it) and logs a change; True when the frame needs work.
bool ReadTwoValues(TTwoValues& AValues, Integer& AFirst, Integer& ASecond);
}  // namespace NativeStage

// A stage that changes the pixels of a planar YUV frame in place by two
// settings ("nativeeq", "nativehue"); the size stays.
class TTwoValueStage : public TNativeVideoStage {
 public:
  NativeStage::TTwoValues Values;
  bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen, String&) override;
  bool Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) override;
  // Parses the arguments for the filter of the given name and setting names;
  // the stage itself, or nullptr (and deleted) with the reason in AError.
  static TNativeVideoStage* SetUp(TTwoValueStage* AStage, const char* AFilter, const char* AFirstName,
                                  const char* ASecondName, const String& AArgs, String& AError);

 protected:
  virtual void Adjust(AVFrame* AFrame, Integer AFirst, Integer ASecond) = 0;

 private:
  NativeStage::TPlanarConverter FPlanar;
};
