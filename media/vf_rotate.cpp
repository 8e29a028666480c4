#include "media/vf_rotate.h"

#include <cmath>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "media/FFAPI.h"
#include "media/NativeStage.h"

namespace {

struct TGeometry {
  double Sin = 0, Cos = 1, Tx = 0, Ty = 0;
  Integer Width = 0, Height = 0;
};

// The shift that brings the turned extent of a w × h box to the canvas's
// top left corner.
void Shift(double ASin, double ACos, double AWidth, double AHeight, double& ATx, double& ATy) {
  ATx = std::max(0.0, AHeight * ASin) + std::max(0.0, -AWidth * ACos);
  ATy = std::max(0.0, -AHeight * ACos) + std::max(0.0, -AWidth * ASin);
}

TGeometry Geometry(Integer AWidth, Integer AHeight, Integer ADegrees) {
  TGeometry g;
  const double r = ADegrees * M_PI / 180;
  g.Sin = std::sin(r);
  g.Cos = std::cos(r);
  const double w = AWidth, h = AHeight;
  double tx, ty;
  Shift(g.Sin, g.Cos, w, h, tx, ty);
  g.Width = static_cast<Integer>(std::floor(std::max(0.0, w * g.Cos) + std::max(0.0, -h * g.Sin) + tx));
  g.Height = static_cast<Integer>(std::floor(std::max(0.0, h * g.Cos) + std::max(0.0, w * g.Sin) + ty));
  // Pixels are sampled at their centres, which span one pixel less than the
  // picture's edges: shifted by the edges' extent, a quarter or half turn
  // would land one pixel off, with a black line along one side of the
  // canvas and the picture's last row or column lost.
  Shift(g.Sin, g.Cos, w - 1, h - 1, g.Tx, g.Ty);
  return g;
}

class TRotateStage : public TNativeVideoStage {
 public:
  Integer Angle = 45;
  bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen, String&) override {
    FGeometry = Geometry(AWidth, AHeight, Angle);
    FInWidth = AWidth;
    FInHeight = AHeight;
    OutWidth = FGeometry.Width;
    OutHeight = FGeometry.Height;
    OutPixFmt = NativeStage::PlanarFormatFor(APixFmt);
    // The picture turns, and its pixels with it.
    OutSarNum = ASarNum ? ASarDen : ASarNum;
    OutSarDen = ASarNum ? ASarNum : ASarDen;
    return true;
  }
  bool Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) override {
    AVFrame* converted = nullptr;
    const AVFrame* in = AFrame;
    if (!NativeStage::PixelFormatOk(AFrame->format)) {
      converted = FPlanar.Convert(AFrame);
      if (!converted) return false;
      in = converted;
    }
    const TGeometry g =
        in->width == FInWidth && in->height == FInHeight ? FGeometry : Geometry(in->width, in->height, Angle);
    AVFrame* out = FFAPI::av_frame_alloc();
    if (out) {
      out->width = g.Width;
      out->height = g.Height;
      out->format = in->format;
      if (FFAPI::av_frame_get_buffer(out, 0) < 0) FFAPI::av_frame_free(&out);
    }
    if (!out) {
      FFAPI::av_frame_free(&converted);
      return false;
    }
    FFAPI::av_frame_copy_props(out, in);
    if (in->sample_aspect_ratio.num)
      out->sample_aspect_ratio = AVRational{in->sample_aspect_ratio.den, in->sample_aspect_ratio.num};
    const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in->format));
    const int hs = d->log2_chroma_w, vs = d->log2_chroma_h;
    for (int i = 0; i < g.Height; ++i) {
      uint8_t* row = out->data[0] + static_cast<ptrdiff_t>(i) * out->linesize[0];
      for (int j = 0; j < g.Width; ++j) {
        const int x = static_cast<int>(std::floor(g.Sin * (i - g.Ty) + (j - g.Tx) * g.Cos + 0.5));
        const int y = static_cast<int>(std::floor((i - g.Ty) * g.Cos - (j - g.Tx) * g.Sin + 0.5));
        row[j] = x < 0 || y < 0 || x >= in->width || y >= in->height
                     ? 16
                     : in->data[0][static_cast<ptrdiff_t>(y) * in->linesize[0] + x];
      }
    }
    // Rounded up: an odd size has a last chroma row and column of its own,
    // which would otherwise keep whatever the new buffer held.
    const int chromaRows = AV_CEIL_RSHIFT(g.Height, vs), chromaCols = AV_CEIL_RSHIFT(g.Width, hs);
    for (int plane = 1; plane <= 2; ++plane)
      for (int i = 0; i < chromaRows; ++i) {
        uint8_t* row = out->data[plane] + static_cast<ptrdiff_t>(i) * out->linesize[plane];
        for (int j = 0; j < chromaCols; ++j) {
          const int i2 = (i + vs / 2) << vs, j2 = (j + hs / 2) << hs;
          const int x = static_cast<int>(std::trunc(g.Sin * (i2 - g.Ty) + g.Cos * (j2 - g.Tx) + 0.5));
          const int y = static_cast<int>(std::trunc((i2 - g.Ty) * g.Cos - (j2 - g.Tx) * g.Sin + 0.5));
          row[j] = x < 0 || y < 0 || x >= in->width || y >= in->height
                       ? 128
                       : in->data[plane][static_cast<ptrdiff_t>(y >> vs) * in->linesize[plane] + (x >> hs)];
        }
      }
    FFAPI::av_frame_free(&converted);
    AOut.push_back(out);
    return true;
  }

 private:
  TGeometry FGeometry;
  Integer FInWidth = 0, FInHeight = 0;
  NativeStage::TPlanarConverter FPlanar;
};

}  // namespace

namespace vf_rotate {

void OutputSize(Integer AWidth, Integer AHeight, Integer ADegrees, Integer& AOutWidth, Integer& AOutHeight) {
  const TGeometry g = Geometry(AWidth, AHeight, ADegrees);
  AOutWidth = g.Width;
  AOutHeight = g.Height;
}

TNativeVideoStage* CreateStage(const String& AArgs, String& AError) {
  auto* stage = new TRotateStage;
  const String text = Trim(AArgs);
  if (!text.empty() && !TryStrToInt(text, stage->Angle)) {
    AError = Format(u"failed to parsing parameters: '%s' is not a valid integer value", {text});
    delete stage;
    return nullptr;
  }
  return stage;
}

}  // namespace vf_rotate
