// fuzz-links: media
// The media engine's text readers: option lines and the option table (time
// texts, metadata specifiers and maps, matrices, stream ids), preset files,
// native filter chains, rate-control overrides, and a two-pass log as an
// encoder's second pass reads it. The first byte picks the reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "media/NativeStage.h"

namespace {

// Path of the one scratch file, made in LLVMFuzzerInitialize, overwritten by Preset on each run
// and unlinked at exit.
std::string gPreset;

// Options that print listings, open or write files, or load code: what the
// engine does with them is not reading text.
bool Skipped(const String& name) {
  // Whole names are compared, so "v" skips that option alone and "vf" or "vtag" still goes
  // through.
  for (const char16_t* n : {u"h",    u"version",   u"formats", u"codecs",      u"bsfs",     u"protocols", u"filters",
                            u"i",    u"vhook",     u"vstats",  u"vstats_file", u"apre",     u"vpre",      u"spre",
                            u"fpre", u"timelimit", u"dump",    u"hex",         u"loglevel", u"v"})
    if (name == n) return true;
  return false;
}

// OneValue picks from this table by index, so inserting or reordering entries changes which option
// a saved input reaches.
const char16_t* const kValueOptions[] = {u"ss",
                                         u"t",
                                         u"itsoffset",
                                         u"timestamp",
                                         u"map_metadata",
                                         u"map_chapters",
                                         u"map",
                                         u"metadata",
                                         u"intra_matrix",
                                         u"inter_matrix",
                                         u"streamid",
                                         u"itsscale",
                                         u"aspect",
                                         u"s",
                                         u"r",
                                         u"target",
                                         u"vtag",
                                         u"force_key_frames",
                                         u"pix_fmt",
                                         u"vf"};

void OptionLines(const String& text, bool halt) {
  TCustomFFmpeg c(2);
  c.HaltOnInvalidOption = halt;
  for (const FFEncode::TOptionLine& line : FFEncode::SplitOptionLines(text)) {
    if (Skipped(line.Name)) continue;
    // The try sits inside the loop so that a rejected line doesn't stop the later ones, which then
    // meet the state left by the earlier ones.
    try {
      c.SetExtOption(line.Name, line.Value);
    } catch (const Exception&) {
    }
  }
  // The whole text, skipped options included, now goes to the option-table readers. No try
  // surrounds them, so an exception here ends the run as a crash.
  const TOutputOptions out = FFEncode::OutputOptionsFromText(text);
  FFEncode::CollectOutputDefaults(out);
  FFEncode::InputOptionsFromText(text);
}

void OneValue(uint8_t which, const String& value) {
  TCustomFFmpeg c(2);
  try {
    // The modulo keeps any byte inside the table of 20: 26 gives index 6, "map".
    c.SetExtOption(kValueOptions[which % (sizeof kValueOptions / sizeof *kValueOptions)], value);
  } catch (const Exception&) {
  }
}

void Preset(const std::string& bytes) {
  // Mode "wb" truncates, so nothing of a longer earlier input remains. The file is closed before
  // ApplyPreset opens it by path, which flushes the buffered bytes.
  if (FILE* f = std::fopen(gPreset.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  TCustomFFmpeg c(2);
  try {
    c.ApplyPreset(u"vpre", UTF8ToString(gPreset));
  } catch (const Exception&) {
  }
}

void FilterChain(const String& text) {
  String first, error;
  std::vector<TNativeVideoStage*> stages;
  NativeStage::SplitFilterChain(text, first, stages, error);
  // The stages are raw pointers owned by this function, so they are deleted whether or not the
  // split reported an error.
  for (TNativeVideoStage* s : stages) delete s;
}

void RcOverrideText(const std::string& text) {
  AVCodecContext* context = FFAPI::avcodec_alloc_context3(nullptr);
  AnsiString codec = "mpeg4";
  try {
    ParseRcOverride(text, context, codec);
  } catch (const Exception&) {
  }
  // Placed after the catch so the context is freed on both paths.
  FFAPI::avcodec_free_context(&context);
}

// The log of a first pass, read back by the second pass of an encoder.
void TwoPassLog(const std::string& text) {
  const AVCodec* codec = FFAPI::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return;
  AVCodecContext* context = FFAPI::avcodec_alloc_context3(codec);
  // Size, pixel format and time base must be set before avcodec_open2, or the encoder refuses to
  // open before it looks at the log.
  context->width = 16;
  context->height = 16;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{1, 25};
  context->flags |= AV_CODEC_FLAG_PASS2;
  AnsiString stats;
  String reason;
  if (!PassTwoStats(text, context, stats, reason)) {
    FFAPI::avcodec_free_context(&context);
    return;
  }
  // The copy comes from FFmpeg's allocator to match the av_freep below.
  context->stats_in = FFAPI::av_strdup(stats.c_str());
  // The second-pass flag makes the encoder parse stats_in while opening, so no frame is needed. A
  // refused log is a normal outcome, hence the ignored result.
  FFAPI::avcodec_open2(context, codec, nullptr);
  // The caller owns stats_in and avcodec_free_context leaves it alone, so it must be freed while
  // the context still exists.
  FFAPI::av_freep(&context->stats_in);
  FFAPI::avcodec_free_context(&context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  if (!FFLoad::Loader()->Load(AllLibraries)) std::abort();
  FFAPI::av_log_set_level(AV_LOG_QUIET);
  char name[] = "/tmp/qv-fuzz-preset-XXXXXX";
  // mkstemp fills in the X's in place, so the name is copied to gPreset only afterwards.
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  gPreset = name;
  std::atexit([] { unlink(gPreset.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0 picks the reader and byte 1 is a parameter that only the first two readers use; exactly
  // two bytes means empty text.
  if (size < 2) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const String text = UTF8ToString(bytes);
  switch (data[0] % 6) {
    case 0: OptionLines(text, data[1] & 1); break;
    case 1: OneValue(data[1], text); break;
    case 2: Preset(bytes); break;
    case 3: FilterChain(text); break;
    case 4: RcOverrideText(bytes); break;
    default: TwoPassLog(bytes); break;
  }
  return 0;
}
