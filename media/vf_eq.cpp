/*
 * Applies brightness and contrast in place to each byte of a frame's first plane, leaving the
 * chroma planes alone.
 */
#include "media/vf_eq.h"

#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace {

class TEqStage : public TTwoValueStage {
 protected:
  void Adjust(AVFrame* f, Integer brightness, Integer contrast) override {
    for (int y = 0; y < f->height; ++y) {
      uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
      for (int x = 0; x < f->width; ++x) row[x] = vf_eq::EqualizeLuma(row[x], brightness, contrast);
    }
  }
};

}  // namespace

namespace vf_eq {

Byte EqualizeLuma(Byte AValue, Integer ABrightness, Integer AContrast) {
  // The integer formula rounds its offset down by one at 0:0: neutral is untouched.
  if (ABrightness == 0 && AContrast == 0) return AValue;
  const Integer c = ((AContrast + 100) * 65536) / 100;
  // c is the gain in 16.16 fixed point, and c >> 9 is 128 times that gain, so contrast pivots near
  // mid grey. At 0:50, c is 98304 and b is 255 - 128 - 192 = -65: luma 128 gives 127, and 255
  // gives 317, clamped to 255.
  const Integer b = ((ABrightness + 100) * 511) / 200 - 128 - (c >> 9);
  const Integer v = ((AValue * c) >> 16) + b;
  return static_cast<Byte>(v < 0 ? 0 : v > 255 ? 255 : v);
}

TNativeVideoStage* CreateStage(const String& AArgs, String& AError) {
  return TTwoValueStage::SetUp(new TEqStage, "nativeeq", "brightness", "contrast", AArgs, AError);
}

}  // namespace vf_eq
