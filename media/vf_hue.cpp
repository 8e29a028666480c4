#include "media/vf_hue.h"

#include <cmath>

#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace {

class THueStage : public TNativeVideoStage {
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
    Integer hue, saturation;
    if (NativeStage::ReadTwoValues(Values, hue, saturation)) {
      const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
      const int hs = d->log2_chroma_w, vs = d->log2_chroma_h;
      const int rows = f->height >> vs, cols = f->width >> hs;
      for (int y = 0; y < rows; ++y) {
        uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
        uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
        for (int x = 0; x < cols; ++x) vf_hue::AdjustChroma(u[x], v[x], hue, saturation);
      }
    }
    AOut.push_back(f);
    return true;
  }
};

Byte Clip(Integer AValue) { return static_cast<Byte>(AValue < 0 ? 0 : AValue > 255 ? 255 : AValue); }

}  // namespace

namespace vf_hue {

void AdjustChroma(Byte& AU, Byte& AV, Integer AHue, Integer ASaturation) {
  const double angle = AHue * M_PI / 100;
  const Integer scale = ASaturation + 100;
  const int64_t s = static_cast<int64_t>(std::floor(std::sin(angle) * 65536 * scale / 100 + 0.5));
  const int64_t c = static_cast<int64_t>(std::floor(scale * std::cos(angle) * 65536 / 100 + 0.5));
  const int64_t du = AU - 128, dv = AV - 128;
  AU = Clip(static_cast<Integer>((c * du - s * dv + 8421376) >> 16));
  AV = Clip(static_cast<Integer>((s * du + c * dv + 8421376) >> 16));
}

TNativeVideoStage* CreateStage(const String& AArgs, String& AError) {
  auto* stage = new THueStage;
  stage->Values.Names[0] = "hue";
  stage->Values.Names[1] = "saturation";
  stage->Values.Filter = "nativehue";
  if (!NativeStage::ParseTwoValues(AArgs, stage->Values, AError)) {
    delete stage;
    return nullptr;
  }
  return stage;
}

}  // namespace vf_hue
