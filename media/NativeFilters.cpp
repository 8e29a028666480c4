// Native video stages: the engine's own filters inside a filter chain.

#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace NativeStage {

bool SplitFilterChain(const String& AChain, String& ALibrary, std::vector<TNativeVideoStage*>& AStages, String& AError) {
  ALibrary = AChain;
  return true;
}

bool PixelFormatOk(Integer APixFmt) {
  switch (APixFmt) {
    case AV_PIX_FMT_YUV420P: case AV_PIX_FMT_YUV422P: case AV_PIX_FMT_YUV444P: case AV_PIX_FMT_YUV410P:
    case AV_PIX_FMT_YUV411P: case AV_PIX_FMT_YUV440P: case AV_PIX_FMT_YUVJ420P: case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P: case AV_PIX_FMT_YUVJ440P: return true;
    default: return false;
  }
}

}  // namespace NativeStage
