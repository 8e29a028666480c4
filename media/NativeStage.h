#pragma once
// Private to media/: a video stage that the engine runs itself inside a
// filter chain, after the library's filters of the chain segment before it.

#include <vector>

#include "core/Types.h"

struct AVFrame;

class TNativeVideoStage {
 public:
  virtual ~TNativeVideoStage() = default;
  // Takes the input's size, pixel format and sample aspect ratio; sets the
  // output size. False with the reason in AError when it cannot run.
  virtual bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, String& AError) = 0;
  // Changes the frame in place or returns a new frame (the caller then frees
  // the input); nullptr when memory runs out.
  virtual AVFrame* Process(AVFrame* AFrame) = 0;
  Integer OutWidth = 0;
  Integer OutHeight = 0;
};

namespace NativeStage {
// Splits a filter chain into the library's part and the native stages that
// follow it; False with the reason in AError for a chain it cannot run.
bool SplitFilterChain(const String& AChain, String& ALibrary, std::vector<TNativeVideoStage*>& AStages, String& AError);
// The planar YUV formats that native stages take.
bool PixelFormatOk(Integer APixFmt);
}  // namespace NativeStage
