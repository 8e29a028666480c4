/*
 * Turns and scales the chroma pairs of a frame in place, leaving luma alone. The stage works out
 * the factors once per Adjust call, then passes each U and V byte pair through AdjustChroma.
 */
#include "media/vf_hue.h"

#include <cmath>

#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace {

class THueStage : public TTwoValueStage {
 protected:
  void Adjust(AVFrame* f, Integer hue, Integer saturation) override {
    const vf_hue::THueFactors factors = vf_hue::Factors(hue, saturation);
    const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    const int hs = d->log2_chroma_w, vs = d->log2_chroma_h;
    // Rounded up, so that the edge of an odd size changes with the rest.
    const int rows = AV_CEIL_RSHIFT(f->height, vs), cols = AV_CEIL_RSHIFT(f->width, hs);
    for (int y = 0; y < rows; ++y) {
      uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
      uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
      for (int x = 0; x < cols; ++x) vf_hue::AdjustChroma(u[x], v[x], factors);
    }
  }
};

Byte Clip(int64_t AValue) { return static_cast<Byte>(AValue < 0 ? 0 : AValue > 255 ? 255 : AValue); }

}  // namespace

namespace vf_hue {

THueFactors Factors(Integer AHue, Integer ASaturation) {
  // A hue of 100 is half a turn, so 50 gives Sin 65536 and Cos 0 at saturation 0. Saturation -100
  // makes the scale, and so both factors, zero.
  const double angle = AHue * M_PI / 100;
  const Integer scale = ASaturation + 100;
  THueFactors f;
  f.Sin = static_cast<int64_t>(std::floor(std::sin(angle) * 65536 * scale / 100 + 0.5));
  f.Cos = static_cast<int64_t>(std::floor(scale * std::cos(angle) * 65536 / 100 + 0.5));
  return f;
}

void AdjustChroma(Byte& AU, Byte& AV, const THueFactors& AFactors) {
  // Both differences are taken before AU is overwritten, as the second line needs the old U. The
  // constant is 128.5 in 16.16: it restores the centre and rounds. With hue 50, the pair 138, 128
  // becomes 128, 138; with zero factors every pair becomes 128, 128, which is grey.
  const int64_t du = AU - 128, dv = AV - 128;
  AU = Clip((AFactors.Cos * du - AFactors.Sin * dv + 8421376) >> 16);
  AV = Clip((AFactors.Sin * du + AFactors.Cos * dv + 8421376) >> 16);
}

TNativeVideoStage* CreateStage(const String& AArgs, String& AError) {
  return TTwoValueStage::SetUp(new THueStage, "nativehue", "hue", "saturation", AArgs, AError);
}

}  // namespace vf_hue
