/*
 * Declares, in namespace FFAPI, a function pointer for each library function that media/ calls.
 * Every QV_..._ENTRIES macro lists the functions of one library and applies a macro X to each
 * name, so one list can produce declarations here and whatever else is needed per function
 * elsewhere. The pointers are ordinary shared variables: they have to be filled in before the
 * first call through them, as when DVDInput calls FFAPI::av_malloc.
 */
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
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// clang-format off
#define QV_AVCODEC_ENTRIES(X)                                                                            \
  X(avcodec_version) X(avcodec_find_encoder) X(avcodec_find_decoder) X(avcodec_find_encoder_by_name)    \
  X(avcodec_find_decoder_by_name) X(avcodec_alloc_context3) X(avcodec_free_context) X(avcodec_get_class) \
  X(av_codec_iterate) X(avcodec_open2) X(avcodec_close) X(av_bsf_get_by_name) X(avcodec_get_name)       \
  X(av_codec_is_encoder) X(av_codec_is_decoder)                                                        \
  X(avcodec_parameters_to_context) X(avcodec_parameters_from_context) X(avcodec_parameters_copy)        \
  X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_send_frame) X(avcodec_receive_packet)       \
  X(av_packet_alloc) X(av_packet_move_ref) X(av_packet_get_side_data) X(av_new_packet) X(av_packet_free) X(av_packet_unref) X(av_packet_ref) X(av_packet_rescale_ts)      \
  X(av_bsf_alloc) X(av_bsf_init) X(av_bsf_send_packet) X(av_bsf_receive_packet) X(av_bsf_free)         \
  X(avcodec_descriptor_get) X(avcodec_string) X(avcodec_decode_subtitle2) X(avcodec_encode_subtitle)    \
  X(avsubtitle_free) X(avcodec_flush_buffers) X(avcodec_default_get_encode_buffer)
// clang-format on

// clang-format off
#define QV_AVDEVICE_ENTRIES(X) X(avdevice_version) X(avdevice_register_all)
// clang-format on

// clang-format off
#define QV_AVFILTER_ENTRIES(X)                                                                             \
  X(avfilter_version) X(avfilter_get_by_name) X(avfilter_graph_alloc) X(avfilter_graph_free)             \
  X(avfilter_graph_create_filter) X(avfilter_link) X(avfilter_graph_parse_ptr) X(avfilter_graph_config)  \
  X(avfilter_inout_alloc) X(avfilter_inout_free) X(av_buffersrc_add_frame_flags) X(av_buffersink_get_frame) \
  X(av_buffersink_get_w) X(av_buffersink_get_h) X(av_buffersink_get_sample_aspect_ratio)                 \
  X(av_buffersink_get_time_base) X(av_buffersink_get_format) X(avfilter_graph_set_auto_convert)
// clang-format on

// clang-format off
#define QV_AVFORMAT_ENTRIES(X)                                                                             \
  X(avformat_version) X(avformat_alloc_context) X(avformat_free_context) X(avformat_get_class)           \
  X(av_muxer_iterate) X(av_demuxer_iterate) X(avio_alloc_context) X(avio_context_free) X(avio_flush) X(avio_write) X(avio_read) X(avio_seek) X(avio_size) X(av_guess_format) \
  X(avformat_open_input) X(avformat_close_input) X(avio_open2) X(avio_closep)                          \
  X(av_find_input_format) X(avformat_find_stream_info) X(av_read_frame) X(avformat_seek_file)           \
  X(av_seek_frame) X(av_find_default_stream_index) X(avformat_alloc_output_context2) X(avformat_new_stream) \
  X(avformat_write_header) X(av_interleaved_write_frame) X(av_write_trailer) X(av_dump_format)          \
  X(av_codec_get_tag) X(av_codec_get_id) X(av_filename_number_test) X(av_guess_codec)                   \
  X(avformat_query_codec) X(av_sdp_create) X(av_find_best_stream) X(av_read_pause) X(av_read_play)       \
  X(avformat_index_get_entries_count) X(avformat_index_get_entry)                                       \
  X(avformat_transfer_internal_stream_timing_info) X(av_stream_get_codec_timebase) X(av_pkt_dump_log2) \
  X(av_stream_new_side_data) X(av_match_ext) X(av_probe_input_format3)
// clang-format on

// clang-format off
#define QV_AVUTIL_ENTRIES(X)                                                                               \
  X(avutil_version) X(av_log_set_callback) X(av_log_set_level) X(av_log_get_level) X(av_malloc)          \
  X(av_mallocz) X(av_free) X(av_freep) X(av_strdup) X(av_dict_set) X(av_dict_get) X(av_dict_free)        \
  X(av_dict_copy) X(av_opt_find) X(av_opt_set) X(av_opt_get) X(av_opt_set_defaults) X(av_opt_free)       \
  X(av_opt_get_int) X(av_opt_set_int) X(av_opt_set_bin) X(av_opt_set_double) X(av_parse_video_rate) X(av_parse_video_size) X(av_parse_time) X(av_get_pix_fmt)     \
  X(av_get_pix_fmt_name) X(av_pix_fmt_desc_get) X(av_pix_fmt_desc_next) X(av_pix_fmt_desc_get_id)        \
  X(av_get_sample_fmt) X(av_get_sample_fmt_name) X(av_get_sample_fmt_string) X(av_get_pix_fmt_string)    \
  X(av_image_get_buffer_size) X(av_image_fill_arrays) X(av_get_bits_per_pixel)                         \
  X(av_rescale_q) X(av_rescale_q_rnd) X(av_rescale) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) \
  X(av_frame_get_buffer) X(av_frame_make_writable) X(av_frame_is_writable) X(av_frame_clone) X(av_frame_ref) \
  X(av_frame_copy) X(av_frame_move_ref)                                                                  \
  X(av_frame_copy_props) X(av_strerror) X(av_audio_fifo_alloc) X(av_audio_fifo_free)                    \
  X(av_buffer_pool_init) X(av_buffer_pool_get) X(av_buffer_pool_uninit) X(av_buffer_unref)                \
  X(av_audio_fifo_write) X(av_audio_fifo_read) X(av_audio_fifo_size) X(av_channel_layout_default)       \
  X(av_channel_layout_copy) X(av_channel_layout_uninit) X(av_channel_layout_compare)                    \
  X(av_channel_layout_describe) X(av_get_bytes_per_sample) X(av_sample_fmt_is_planar)                   \
  X(av_samples_set_silence) X(av_reduce) X(av_gcd) X(av_d2q) X(av_get_media_type_string)               \
  X(av_get_picture_type_char) X(av_dict_count) X(av_max_alloc)
// clang-format on

// clang-format off
#define QV_SWSCALE_ENTRIES(X) X(swscale_version) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext) X(sws_get_class) X(sws_alloc_context)
// clang-format on

// clang-format off
#define QV_SWRESAMPLE_ENTRIES(X)                                                                          \
  X(swresample_version) X(swr_alloc_set_opts2) X(swr_init) X(swr_convert) X(swr_free)                   \
  X(swr_get_out_samples) X(swr_set_compensation) X(swr_get_delay)
// clang-format on

// The C library's formatting and file functions, used for pass-log and
// statistics files, whole-file reads and C-style number parsing.
// clang-format off
#define QV_LIBC_ENTRIES(X)                                                                                 \
  X(fclose) X(ferror) X(fopen) X(fprintf) X(fread) X(fseek) X(ftell) X(fwrite) X(snprintf) X(strtod)     \
  X(strtok) X(strtol) X(vsprintf) X(vsnprintf)
// clang-format on

namespace FFAPI {
// For av_free this gives "extern decltype(&::av_free) av_free;", a pointer with exactly the
// header's signature. The operand of decltype is never evaluated, so naming the function here does
// not make the program link against its library. A listed name that the headers do not declare
// stops the build at this point. Being extern, each pointer also needs one definition in a source
// file.
#define QV_DECLARE_ENTRY(name) extern decltype(&::name) name;
// A new function goes into the list of the library that exports it, and these expansions then
// declare it. Entries are separated by spaces only, since the macro supplies the semicolon. Calls
// must be written with FFAPI:: in front: the headers declare the same names globally, so in code
// outside this namespace a bare av_malloc would mean the library's own function and need it at
// link time.
QV_AVCODEC_ENTRIES(QV_DECLARE_ENTRY)
QV_AVDEVICE_ENTRIES(QV_DECLARE_ENTRY)
QV_AVFILTER_ENTRIES(QV_DECLARE_ENTRY)
QV_AVFORMAT_ENTRIES(QV_DECLARE_ENTRY)
QV_AVUTIL_ENTRIES(QV_DECLARE_ENTRY)
QV_SWSCALE_ENTRIES(QV_DECLARE_ENTRY)
QV_SWRESAMPLE_ENTRIES(QV_DECLARE_ENTRY)
QV_LIBC_ENTRIES(QV_DECLARE_ENTRY)
#undef QV_DECLARE_ENTRY
// C++ overloads strchr, so its C type is spelled out.
extern char* (*strchr)(const char*, int);
}  // namespace FFAPI
