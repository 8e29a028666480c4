/*
 * Translates between JPEG data and tightly packed rows of three-byte pixels, blue first, by way of
 * libjpeg. Decode and EncodeRows follow one pattern: install the error handlers, set the jump
 * target, create the libjpeg object, process it row by row and destroy it. A fatal error jumps
 * back to that target, where the object is destroyed and a nonzero code returned; 0 means success.
 * Encode wraps EncodeRows and owns the buffers that must outlive such a jump.
 */
#include "platform/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "core/LazyLib.h"
#include "platform/ImageLimits.h"

namespace qvJpeg {

namespace {

// libjpeg loads with the first picture decoded or encoded.
// clang-format off
#define QV_JPEG_ENTRIES(X) \
  X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) \
  X(jpeg_destroy_decompress) X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_dest) \
  X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_read_scanlines) X(jpeg_set_defaults) \
  X(jpeg_set_quality) X(jpeg_simple_progression) X(jpeg_start_compress) X(jpeg_start_decompress) \
  X(jpeg_std_error) X(jpeg_write_scanlines)
// clang-format on
namespace lib {
QV_LAZY_LIBRARY(QV_JPEG_SONAME, QV_JPEG_ENTRIES)
}  // namespace lib

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to the call that set Jump, which then answers the code.
struct TErrorManager {
  // Must stay the first member: libjpeg knows just this part, and ErrorExit casts its address back
  // to the whole structure.
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  int Code;
};

void ErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<TErrorManager*>(info->err);
  err->Code = err->Pub.msg_code;
  std::longjmp(err->Jump, 1);
}

// Replaces the default handler so that warnings and trace messages print nothing; decoding carries
// on after them.
void SilentMessage(j_common_ptr, int) {}

void SetUpErrors(TErrorManager& err) {
  // Fills in the defaults and so has to come before the two handlers are replaced.
  lib::jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.emit_message = SilentMessage;
  err.Code = 0;
}

}  // namespace

// Plain C in effect: nothing with a destructor is made between setjmp and a
// jump, so the jump skips nothing.
int Decode(const unsigned char* data, size_t size, const TDecodeOptions& opt, TPicture& out) {
  if (!lib::Loaded()) return ErrorUnknown;
  jpeg_decompress_struct cinfo;
  TErrorManager err;
  SetUpErrors(err);
  // Set before the create call, which already reports version or structure size mismatches through
  // it.
  cinfo.err = &err.Pub;
  if (setjmp(err.Jump)) {
    lib::jpeg_destroy_decompress(&cinfo);
    return err.Code ? err.Code : ErrorUnknown;
  }
  lib::jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  lib::jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  lib::jpeg_read_header(&cinfo, TRUE);
  // Tested on the header's size, before memory is reserved for pixels.
  if (!qvImage::ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    lib::jpeg_destroy_decompress(&cinfo);
    return ErrorTooLarge;
  }
  out.Width = int(cinfo.image_width);
  out.Height = int(cinfo.image_height);
  if (opt.HeaderOnly) {
    lib::jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(opt.Denominator);
  cinfo.dct_method = opt.Fast ? JDCT_IFAST : JDCT_ISLOW;
  // Fast takes precedence: asking for both gives plain upsampling.
  cinfo.do_fancy_upsampling = opt.Smooth && !opt.Fast ? TRUE : FALSE;
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so these pictures are finished by hand in
  // the row loop.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (cmyk)
    cinfo.out_color_space = JCS_CMYK;
  else
    cinfo.out_color_space = opt.Gray ? JCS_GRAYSCALE : JCS_RGB;
  lib::jpeg_start_decompress(&cinfo);
  // Scaling rounds up, so the size is read again: a width of 1001 with denominator 8 gives 126.
  out.Width = int(cinfo.output_width);
  out.Height = int(cinfo.output_height);
  const size_t rowBytes = size_t(out.Width) * 3;
  out.Pixels.assign(rowBytes * size_t(out.Height), 0);
  const int comps = cinfo.output_components;
  // Taken from libjpeg's own pool, so destroying the object frees it on the error path too.
  unsigned char* line = static_cast<unsigned char*>(
      (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, size_t(out.Width) * comps));
  while (cinfo.output_scanline < cinfo.output_height) {
    // Read before the next call, which advances output_scanline.
    const int y = int(cinfo.output_scanline);
    JSAMPROW rows[1] = {line};
    if (lib::jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    unsigned char* d = out.Pixels.data() + rowBytes * size_t(y);
    for (int x = 0; x < out.Width; ++x, d += 3) {
      const unsigned char* s = line + size_t(x) * comps;
      unsigned char r, g, b;
      if (comps == 1) {
        r = g = b = s[0];
      } else if (cmyk) {
        // Adobe writes CMYK inverted: each channel is already 255 - ink.
        r = static_cast<unsigned char>(s[0] * s[3] / 255);
        // With 200 in the channel and 128 in black, the result is 200 * 128 / 255 = 100.
        g = static_cast<unsigned char>(s[1] * s[3] / 255);
        b = static_cast<unsigned char>(s[2] * s[3] / 255);
        // Done here because libjpeg was asked for CMYK, not grey. The weights add up to 1000, so
        // white stays 255.
        if (opt.Gray) r = g = b = static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000);
      } else {
        r = s[0], g = s[1], b = s[2];
      }
      d[0] = b, d[1] = g, d[2] = r;
    }
  }
  lib::jpeg_finish_decompress(&cinfo);
  lib::jpeg_destroy_decompress(&cinfo);
  return 0;
}

namespace {

int EncodeRows(const TEncodeInput& in, unsigned char** outData, unsigned long* outSize, unsigned char* line) {
  jpeg_compress_struct cinfo;
  TErrorManager err;
  SetUpErrors(err);
  cinfo.err = &err.Pub;
  if (setjmp(err.Jump)) {
    lib::jpeg_destroy_compress(&cinfo);
    return err.Code ? err.Code : ErrorUnknown;
  }
  lib::jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  lib::jpeg_mem_dest(&cinfo, outData, outSize);
  cinfo.image_width = JDIMENSION(in.Width);
  cinfo.image_height = JDIMENSION(in.Height);
  // The input layout must be known before jpeg_set_defaults, which picks its settings from the
  // colour space. Quality and progression follow it, as it would overwrite them.
  cinfo.input_components = in.Gray ? 1 : 3;
  cinfo.in_color_space = in.Gray ? JCS_GRAYSCALE : JCS_RGB;
  lib::jpeg_set_defaults(&cinfo);
  lib::jpeg_set_quality(&cinfo, in.Quality, TRUE);
  if (in.Progressive) lib::jpeg_simple_progression(&cinfo);
  lib::jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = size_t(in.Width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* s = in.Pixels + rowBytes * cinfo.next_scanline;
    for (int x = 0; x < in.Width; ++x, s += 3) {
      if (in.Gray) {
        // The source is blue first, so s[2] is red: pure red gives 255 * 299 / 1000 = 76.
        line[x] = static_cast<unsigned char>((s[2] * 299 + s[1] * 587 + s[0] * 114) / 1000);
      } else {
        line[3 * x] = s[2];
        line[3 * x + 1] = s[1];
        line[3 * x + 2] = s[0];
      }
    }
    JSAMPROW rows[1] = {line};
    lib::jpeg_write_scanlines(&cinfo, rows, 1);
  }
  lib::jpeg_finish_compress(&cinfo);
  lib::jpeg_destroy_compress(&cinfo);
  return 0;
}

}  // namespace

// Clears out first, so a failure leaves it empty.
int Encode(const TEncodeInput& in, std::vector<unsigned char>& out) {
  out.clear();
  if (in.Width < 1 || in.Height < 1 || !in.Pixels || !lib::Loaded()) return ErrorUnknown;
  // Sized for three bytes per pixel; grey rows use the first third.
  std::vector<unsigned char> line(size_t(in.Width) * 3);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const int rc = EncodeRows(in, &data, &size, line.data());
  if (rc == 0) out.assign(data, data + size);
  // jpeg_mem_dest allocates with malloc when it starts from a null buffer, and the result belongs
  // to the caller.
  std::free(data);
  return rc;
}

}  // namespace qvJpeg
