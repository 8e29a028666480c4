#pragma once
// Private to media/: the entry points of the FFmpeg libraries and the C
// library, bound by name at run time by the loader. Their types come from the
// installed FFmpeg headers so that a signature cannot drift from the library.
// Nothing outside media/ includes this header.

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#define QV_AVCODEC_ENTRIES(X)                                                                            \
  X(avcodec_version) X(avcodec_find_encoder) X(avcodec_find_decoder) X(avcodec_find_encoder_by_name)    \
  X(avcodec_find_decoder_by_name) X(avcodec_alloc_context3) X(avcodec_free_context) X(avcodec_get_class) \
  X(av_codec_iterate) X(avcodec_open2) X(avcodec_close) X(av_bsf_get_by_name) X(avcodec_get_name)       \
  X(av_codec_is_encoder) X(av_codec_is_decoder)

#define QV_AVDEVICE_ENTRIES(X) X(avdevice_version) X(avdevice_register_all)

#define QV_AVFILTER_ENTRIES(X) X(avfilter_version) X(avfilter_get_by_name) X(avfilter_graph_alloc) X(avfilter_graph_free)

#define QV_AVFORMAT_ENTRIES(X)                                                                             \
  X(avformat_version) X(avformat_alloc_context) X(avformat_free_context) X(avformat_get_class)           \
  X(av_muxer_iterate) X(av_demuxer_iterate) X(avio_alloc_context) X(avio_context_free) X(avio_flush) X(avio_write) X(avio_read) X(avio_seek) X(avio_size) X(av_guess_format) \
  X(avformat_open_input) X(avformat_close_input) X(avio_open2) X(avio_closep)

#define QV_AVUTIL_ENTRIES(X)                                                                               \
  X(avutil_version) X(av_log_set_callback) X(av_log_set_level) X(av_log_get_level) X(av_malloc)          \
  X(av_mallocz) X(av_free) X(av_freep) X(av_strdup) X(av_dict_set) X(av_dict_get) X(av_dict_free)        \
  X(av_dict_copy) X(av_opt_find) X(av_opt_set) X(av_opt_get) X(av_opt_set_defaults) X(av_opt_free)       \
  X(av_opt_get_int) X(av_opt_set_int) X(av_parse_video_rate) X(av_parse_video_size) X(av_parse_time) X(av_get_pix_fmt)     \
  X(av_get_pix_fmt_name) X(av_pix_fmt_desc_get) X(av_pix_fmt_desc_next) X(av_pix_fmt_desc_get_id)        \
  X(av_get_sample_fmt) X(av_get_sample_fmt_name) X(av_get_sample_fmt_string) X(av_get_pix_fmt_string)    \
  X(av_image_get_buffer_size) X(av_image_fill_arrays) X(av_get_bits_per_pixel)

#define QV_SWSCALE_ENTRIES(X) X(swscale_version) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext) X(sws_get_class) X(sws_alloc_context)

// The C library's formatting and file functions, used for pass-log and
// statistics files, whole-file reads and C-style number parsing.
#define QV_LIBC_ENTRIES(X)                                                                                 \
  X(fclose) X(ferror) X(fopen) X(fprintf) X(fread) X(fseek) X(ftell) X(fwrite) X(snprintf) X(strtod)     \
  X(strtok) X(strtol) X(vsprintf) X(vsnprintf)

namespace FFAPI {
#define QV_DECLARE_ENTRY(name) extern decltype(&::name) name;
QV_AVCODEC_ENTRIES(QV_DECLARE_ENTRY)
QV_AVDEVICE_ENTRIES(QV_DECLARE_ENTRY)
QV_AVFILTER_ENTRIES(QV_DECLARE_ENTRY)
QV_AVFORMAT_ENTRIES(QV_DECLARE_ENTRY)
QV_AVUTIL_ENTRIES(QV_DECLARE_ENTRY)
QV_SWSCALE_ENTRIES(QV_DECLARE_ENTRY)
QV_LIBC_ENTRIES(QV_DECLARE_ENTRY)
#undef QV_DECLARE_ENTRY
// C++ overloads strchr, so its C type is spelled out.
extern char* (*strchr)(const char*, int);
}  // namespace FFAPI
