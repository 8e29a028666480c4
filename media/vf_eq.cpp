#include "media/vf_eq.h"

#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace {

class TEqStage : public TNativeVideoStage {
 public:
  NativeStage::TTwoValues Values;
  bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen, String&) override {
    OutWidth = AWidth;
    OutHeight = AHeight;
    OutPixFmt = NativeStage::PixelFormatOk(APixFmt) ? APixFmt : AV_PIX_FMT_YUV420P;
    OutSarNum = ASarNum;
    OutSarDen = ASarDen;
    return true;
  }
  bool Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) override {
    AVFrame* f = NativeStage::PixelFormatOk(AFrame->format) ? FFAPI::av_frame_clone(AFrame) : NativeStage::ToPlanarYUV(AFrame);
    if (!f || FFAPI::av_frame_make_writable(f) < 0) {
      FFAPI::av_frame_free(&f);
      return false;
    }
    Integer brightness, contrast;
    if (NativeStage::ReadTwoValues(Values, brightness, contrast))
      for (int y = 0; y < f->height; ++y) {
        uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        for (int x = 0; x < f->width; ++x) row[x] = vf_eq::EqualizeLuma(row[x], brightness, contrast);
      }
    AOut.push_back(f);
    return true;
  }
};

}  // namespace

namespace vf_eq {

Byte EqualizeLuma(Byte AValue, Integer ABrightness, Integer AContrast) {
  const Integer c = ((AContrast + 100) * 65536) / 100;
  const Integer b = ((ABrightness + 100) * 511) / 200 - 128 - (c >> 9);
  const Integer v = ((AValue * c) >> 16) + b;
  return static_cast<Byte>(v < 0 ? 0 : v > 255 ? 255 : v);
}

TNativeVideoStage* CreateStage(const String& AArgs, String& AError) {
  auto* stage = new TEqStage;
  stage->Values.Names[0] = "brightness";
  stage->Values.Names[1] = "contrast";
  stage->Values.Filter = "nativeeq";
  if (!NativeStage::ParseTwoValues(AArgs, stage->Values, AError)) {
    delete stage;
    return nullptr;
  }
  return stage;
}

}  // namespace vf_eq
