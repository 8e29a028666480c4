#include "framework/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/Format.h"
#include "core/Streams.h"

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the call that set Jump, which then raises.
struct TErrorManager {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  int Code;
};

void ErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<TErrorManager*>(info->err);
  err->Code = err->Pub.msg_code;
  std::longjmp(err->Jump, 1);
}

void SilentMessage(j_common_ptr, int) {}

[[noreturn]] void RaiseJpeg(int code) { throw EJPEG(Format(u"JPEG error #%d", {code})); }

// The largest picture decoded: as many pixels as the bitmaps of this layer allow.
constexpr Int64 MaxPixels = Int64(1) << 28;

struct TDecoded {
  Integer Width = 0, Height = 0;
  // Rows of B, G, R bytes, top first.
  std::vector<unsigned char> Pixels;
};

struct TDecodeOptions {
  Integer Denominator = 1;
  bool Fast = false;
  bool Gray = false;
  bool Smooth = true;
  bool HeaderOnly = false;
};

// Plain C in effect: nothing with a destructor lives between setjmp and the
// jump, so the jump skips nothing.
int DecodeJpeg(const unsigned char* data, size_t size, const TDecodeOptions& opt, TDecoded& out) {
  jpeg_decompress_struct cinfo;
  TErrorManager err;
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.emit_message = SilentMessage;
  err.Code = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return err.Code ? err.Code : -1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (Int64(cinfo.image_width) * cinfo.image_height > MaxPixels || cinfo.image_width > 65535 ||
      cinfo.image_height > 65535) {
    jpeg_destroy_decompress(&cinfo);
    return -2;
  }
  out.Width = Integer(cinfo.image_width);
  out.Height = Integer(cinfo.image_height);
  if (opt.HeaderOnly) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(opt.Denominator);
  cinfo.dct_method = opt.Fast ? JDCT_IFAST : JDCT_ISLOW;
  cinfo.do_fancy_upsampling = opt.Smooth && !opt.Fast ? TRUE : FALSE;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (cmyk)
    cinfo.out_color_space = JCS_CMYK;
  else
    cinfo.out_color_space = opt.Gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.Width = Integer(cinfo.output_width);
  out.Height = Integer(cinfo.output_height);
  const size_t rowBytes = size_t(out.Width) * 3;
  out.Pixels.assign(rowBytes * size_t(out.Height), 0);
  const int comps = cinfo.output_components;
  unsigned char* line = static_cast<unsigned char*>(
      (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, size_t(out.Width) * comps));
  while (cinfo.output_scanline < cinfo.output_height) {
    const Integer y = Integer(cinfo.output_scanline);
    JSAMPROW rows[1] = {line};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    unsigned char* d = out.Pixels.data() + rowBytes * size_t(y);
    for (Integer x = 0; x < out.Width; ++x, d += 3) {
      const unsigned char* s = line + size_t(x) * comps;
      unsigned char r, g, b;
      if (comps == 1) {
        r = g = b = s[0];
      } else if (cmyk) {
        // Adobe writes CMYK inverted: each channel is already 255 - ink.
        r = static_cast<unsigned char>(s[0] * s[3] / 255);
        g = static_cast<unsigned char>(s[1] * s[3] / 255);
        b = static_cast<unsigned char>(s[2] * s[3] / 255);
        if (opt.Gray) r = g = b = static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
      } else {
        r = s[0], g = s[1], b = s[2];
      }
      d[0] = b, d[1] = g, d[2] = r;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

struct TEncodeInput {
  Integer Width = 0, Height = 0;
  // Rows of B, G, R bytes, top first.
  const unsigned char* Pixels = nullptr;
  Integer Quality = 90;
  bool Gray = false;
  bool Progressive = false;
};

int EncodeJpeg(const TEncodeInput& in, unsigned char** outData, unsigned long* outSize, unsigned char* line) {
  jpeg_compress_struct cinfo;
  TErrorManager err;
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.emit_message = SilentMessage;
  err.Code = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return err.Code ? err.Code : -1;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, outData, outSize);
  cinfo.image_width = JDIMENSION(in.Width);
  cinfo.image_height = JDIMENSION(in.Height);
  cinfo.input_components = in.Gray ? 1 : 3;
  cinfo.in_color_space = in.Gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, in.Quality, TRUE);
  if (in.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = size_t(in.Width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* s = in.Pixels + rowBytes * cinfo.next_scanline;
    for (Integer x = 0; x < in.Width; ++x, s += 3) {
      if (in.Gray) {
        line[x] = static_cast<unsigned char>((s[2] * 299 + s[1] * 587 + s[0] * 114) / 1000);
      } else {
        line[3 * x] = s[2];
        line[3 * x + 1] = s[1];
        line[3 * x + 2] = s[0];
      }
    }
    JSAMPROW rows[1] = {line};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 0;
}

}  // namespace

QV_CLASS_IMPL(EJPEG, EInvalidGraphic)
QV_CLASS_IMPL(TJPEGImage, TGraphic)

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::FreeBitmap() { FBitmap.reset(); }

bool TJPEGImage::Empty() { return FData.empty() && (!FBitmap || FBitmap->Empty()); }

Integer TJPEGImage::Width() {
  if (FBitmap) return FBitmap->Width();
  if (FData.empty()) return 0;
  const Integer d = 1 << Integer(FScale);
  return (FImageWidth + d - 1) / d;
}

Integer TJPEGImage::Height() {
  if (FBitmap) return FBitmap->Height();
  if (FData.empty()) return 0;
  const Integer d = 1 << Integer(FScale);
  return (FImageHeight + d - 1) / d;
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) {
  FQuality = Value < 1 ? 1 : Value > 100 ? 100 : Value;
}

// Settings of decoding drop a decoded picture that came from the bytes, so
// that the next use decodes with them.
void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == FPerformance) return;
  FPerformance = Value;
  if (!FData.empty()) FreeBitmap();
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Changed(this);
  }
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  if (!FData.empty()) {
    FreeBitmap();
    Changed(this);
  }
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (!FData.empty()) FreeBitmap();
}

void TJPEGImage::SetSmoothing(bool Value) {
  if (Value == FSmoothing) return;
  FSmoothing = Value;
  if (!FData.empty()) FreeBitmap();
}

void TJPEGImage::ReadHeader() {
  TDecodeOptions opt;
  opt.HeaderOnly = true;
  TDecoded out;
  const int rc = DecodeJpeg(FData.data(), FData.size(), opt, out);
  if (rc) RaiseJpeg(rc);
  FImageWidth = out.Width;
  FImageHeight = out.Height;
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  TDecodeOptions opt;
  opt.Denominator = 1 << Integer(FScale);
  opt.Fast = FPerformance == jpBestSpeed;
  opt.Gray = FGrayscale || FPixelFormat == jf8Bit;
  opt.Smooth = FSmoothing;
  TDecoded out;
  const int rc = DecodeJpeg(FData.data(), FData.size(), opt, out);
  if (rc) RaiseJpeg(rc);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(out.Width, out.Height);
  const size_t rowBytes = size_t(out.Width) * 3;
  for (Integer y = 0; y < out.Height; ++y)
    std::memcpy(bmp->ScanLine(y), out.Pixels.data() + rowBytes * size_t(y), rowBytes);
  FBitmap = std::move(bmp);
}

TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) return;
  // A 24-bit copy gives the rows in one layout whatever the bitmap's format.
  TBitmap rgb;
  rgb.Assign(FBitmap.get());
  rgb.SetPixelFormat(pf24bit);
  const Integer w = rgb.Width(), h = rgb.Height();
  std::vector<unsigned char> pixels(size_t(w) * 3 * size_t(h));
  for (Integer y = 0; y < h; ++y) std::memcpy(pixels.data() + size_t(w) * 3 * size_t(y), rgb.ScanLine(y), size_t(w) * 3);
  std::vector<unsigned char> line(size_t(w) * 3);
  TEncodeInput in;
  in.Width = w;
  in.Height = h;
  in.Pixels = pixels.data();
  in.Quality = FQuality;
  in.Gray = FGrayscale;
  in.Progressive = FProgressive;
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const int rc = EncodeJpeg(in, &data, &size, line.data());
  if (rc) {
    std::free(data);
    RaiseJpeg(rc);
  }
  FData.assign(data, data + size);
  std::free(data);
  FImageWidth = w;
  FImageHeight = h;
  // The encoded picture is now the source: a scaled view decodes from it.
  if (FScale != jsFullSize) FreeBitmap();
}

void TJPEGImage::JPEGNeeded() {
  if (FData.empty()) Compress();
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    FData.clear();
    FreeBitmap();
    FImageWidth = FImageHeight = 0;
    Changed(this);
    return;
  }
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    FData = j->FData;
    FImageWidth = j->FImageWidth;
    FImageHeight = j->FImageHeight;
    FQuality = j->FQuality;
    FPerformance = j->FPerformance;
    FScale = j->FScale;
    FGrayscale = j->FGrayscale;
    FPixelFormat = j->FPixelFormat;
    FSmoothing = j->FSmoothing;
    FProgressive = j->FProgressive;
    FreeBitmap();
    if (FData.empty() && j->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(j->FBitmap.get());
    }
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    FData.clear();
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(b);
    FImageWidth = b->Width();
    FImageHeight = b->Height();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    DIBNeeded();
    b->Assign(FBitmap.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  const Int64 left = Stream->Size() - Stream->Position();
  if (left <= 0 || left > (Int64(1) << 30)) throw EJPEG(u"JPEG image is not valid");
  std::vector<unsigned char> bytes(static_cast<size_t>(left));
  Stream->ReadBuffer(bytes.data(), Integer(left));
  std::swap(FData, bytes);
  try {
    ReadHeader();
  } catch (...) {
    std::swap(FData, bytes);
    throw;
  }
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) ACanvas->StretchDraw(Rect, FBitmap.get());
}
