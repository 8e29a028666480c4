// Native video stages inside filter chains, and the library segments that
// run between them.

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"
#include "media/FFUtils.h"
#include "media/NativeStage.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "media/vf_rotate.h"

namespace {

// A library segment after a native stage: its own graph from a buffer
// source to a sink that takes any format.
class TGraphStage : public TNativeVideoStage {
 public:
  explicit TGraphStage(const String& AChain) : FChain(AChain) {}
  ~TGraphStage() override {
    if (FGraph) FFAPI::avfilter_graph_free(&FGraph);
  }
  bool Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen,
                 String& AError) override {
    FGraph = FFAPI::avfilter_graph_alloc();
    if (!FGraph) return Error(AError, AVERROR(ENOMEM));
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", AWidth, AHeight,
                  APixFmt, TimeBaseNum, TimeBaseDen, ASarNum ? ASarNum : 0, ASarNum ? ASarDen : 1);
    int ret = FFAPI::avfilter_graph_create_filter(&FSource, FFAPI::avfilter_get_by_name("buffer"), "src", args, nullptr,
                                                  FGraph);
    if (ret >= 0)
      ret = FFAPI::avfilter_graph_create_filter(&FSink, FFAPI::avfilter_get_by_name("buffersink"), "out", nullptr,
                                                nullptr, FGraph);
    if (ret < 0) return Error(AError, ret);
    ret = NativeStage::ParseChainBetween(FGraph, FSource, FSink, FChain);
    if (ret >= 0) ret = FFAPI::avfilter_graph_config(FGraph, nullptr);
    if (ret < 0) return Error(AError, ret);
    OutWidth = FFAPI::av_buffersink_get_w(FSink);
    OutHeight = FFAPI::av_buffersink_get_h(FSink);
    OutPixFmt = FFAPI::av_buffersink_get_format(FSink);
    const AVRational sar = FFAPI::av_buffersink_get_sample_aspect_ratio(FSink);
    OutSarNum = sar.num;
    OutSarDen = sar.den ? sar.den : 1;
    return true;
  }
  bool Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) override {
    AVFrame* in = FFAPI::av_frame_clone(AFrame);
    if (!in) return false;
    const int ret = FFAPI::av_buffersrc_add_frame_flags(FSource, in, 0);
    FFAPI::av_frame_free(&in);
    if (ret < 0) return false;
    return Pull(AOut);
  }
  void Flush(std::vector<AVFrame*>& AOut) override {
    if (FFAPI::av_buffersrc_add_frame_flags(FSource, nullptr, 0) >= 0) Pull(AOut);
  }

 private:
  bool Pull(std::vector<AVFrame*>& AOut) {
    for (;;) {
      AVFrame* out = FFAPI::av_frame_alloc();
      if (!out) return false;
      if (FFAPI::av_buffersink_get_frame(FSink, out) < 0) {
        FFAPI::av_frame_free(&out);
        return true;
      }
      // A segment may change the time base (settb, fps): the stamps go on
      // in the one the stages share.
      if (out->pts != AV_NOPTS_VALUE)
        out->pts = FFAPI::av_rescale_q(out->pts, FFAPI::av_buffersink_get_time_base(FSink), {TimeBaseNum, TimeBaseDen});
      AOut.push_back(out);
    }
  }
  bool Error(String& AError, int ACode) {
    AError = FFUtils::ErrorText(FChain, ACode);
    return false;
  }
  String FChain;
  AVFilterGraph* FGraph = nullptr;
  AVFilterContext* FSource = nullptr;
  AVFilterContext* FSink = nullptr;
};

// Top-level commas only: quoted text and bracketed labels stay whole.
std::vector<String> SplitTopLevel(const String& AChain) {
  std::vector<String> parts;
  String current;
  bool quoted = false;
  for (size_t i = 0; i < AChain.size(); ++i) {
    const char16_t c = AChain[i];
    if (c == u'\\' && i + 1 < AChain.size()) {
      current += c;
      current += AChain[++i];
      continue;
    }
    if (c == u'\'') quoted = !quoted;
    if (c == u',' && !quoted) {
      parts.push_back(Trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  parts.push_back(Trim(current));
  return parts;
}

// A filter's name without its instance name ("rotate@turn"): the library
// would run its own filter of that name.
String NameOf(const String& AFilter) {
  const String name = Trim(AFilter.substr(0, AFilter.find(u'=')));
  return Trim(name.substr(0, name.find(u'@')));
}

// The argument text as the library hands it to a filter: quotes ('...')
// and escapes (\x) keep what would end it, and are gone.
String ArgsOf(const String& AFilter) {
  const size_t eq = AFilter.find(u'=');
  if (eq == String::npos) return String();
  String args;
  bool quoted = false;
  for (size_t i = eq + 1; i < AFilter.size(); ++i) {
    const char16_t c = AFilter[i];
    if (c == u'\'')
      quoted = !quoted;
    else if (c == u'\\' && !quoted && i + 1 < AFilter.size())
      args += AFilter[++i];
    else
      args += c;
  }
  return args;
}

// A live value's owner changes it on its own thread while the filter runs:
// each read or write of it is one whole 32-bit access.
Integer LoadValue(Integer* AValue) { return std::atomic_ref<Integer>(*AValue).load(std::memory_order_relaxed); }
void StoreValue(Integer* AValue, Integer ANew) {
  std::atomic_ref<Integer>(*AValue).store(ANew, std::memory_order_relaxed);
}

// Both current values, each clamped to -100..100; a value out of range is
// logged and written back clamped.
void ReadClamped(NativeStage::TTwoValues& AValues, Integer (&AOut)[2]) {
  for (int k = 0; k < 2; ++k) {
    Integer v = LoadValue(AValues.Ptr[k]);
    if (v < -100 || v > 100) {
      const Integer forced = v < -100 ? -100 : 100;
      FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "Invalid %s value %d, force to %d\n", AValues.Names[k], v, forced);
      StoreValue(AValues.Ptr[k], forced);
      v = forced;
    }
    AOut[k] = v;
  }
}

// The values last reported, once for each change: a line said twice would
// count as a repeat in the log that never happened.
void ReportValues(const NativeStage::TTwoValues& AValues) {
  FFLog::LibraryLog(nullptr, AV_LOG_DEBUG, "%s:%d, %s:%d\n", AValues.Names[0], AValues.Last[0], AValues.Names[1],
                    AValues.Last[1]);
}

}  // namespace

namespace NativeStage {

bool IsNativeFilter(const String& AName) { return AName == u"nativeeq" || AName == u"nativehue" || AName == u"rotate"; }

bool SplitFilterChain(const String& AChain, String& AFirstLibrary, std::vector<TNativeVideoStage*>& AStages,
                      String& AError) {
  AFirstLibrary.clear();
  if (Trim(AChain).empty()) return true;
  const std::vector<String> filters = SplitTopLevel(AChain);
  // A chain with labels or several chains is the library's alone.
  bool anyNative = false;
  for (const String& f : filters) anyNative |= IsNativeFilter(NameOf(f));
  if (!anyNative || AChain.find(u';') != String::npos) {
    AFirstLibrary = AChain;
    return true;
  }
  String segment;
  bool beforeNative = true;
  auto flush = [&]() {
    if (segment.empty()) return;
    if (beforeNative)
      AFirstLibrary = segment;
    else
      AStages.push_back(new TGraphStage(segment));
    segment.clear();
  };
  for (const String& f : filters) {
    if (f.empty()) continue;
    const String name = NameOf(f);
    if (!IsNativeFilter(name)) {
      segment += (segment.empty() ? u"" : u",") + f;
      continue;
    }
    flush();
    beforeNative = false;
    TNativeVideoStage* stage = name == u"nativeeq"    ? vf_eq::CreateStage(ArgsOf(f), AError)
                               : name == u"nativehue" ? vf_hue::CreateStage(ArgsOf(f), AError)
                                                      : vf_rotate::CreateStage(ArgsOf(f), AError);
    if (!stage) {
      for (TNativeVideoStage* s : AStages) delete s;
      AStages.clear();
      return false;
    }
    AStages.push_back(stage);
  }
  flush();
  return true;
}

bool PixelFormatOk(Integer APixFmt) {
  switch (APixFmt) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUV410P:
    case AV_PIX_FMT_YUV411P:
    case AV_PIX_FMT_YUV440P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P: return true;
    default: return false;
  }
}

Integer PlanarFormatFor(Integer APixFmt) {
  if (PixelFormatOk(APixFmt)) return APixFmt;
  // The planar format of the input's own chroma resolution: an RGB picture
  // keeps a colour for every pixel, a packed 4:2:2 one its half columns.
  // Grey has no colour to keep, so it takes the smallest.
  static const AVPixelFormat Planar[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P,
                                         AV_PIX_FMT_YUV410P, AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV440P};
  const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(APixFmt));
  if (!d || (d->nb_components < 3 && !(d->flags & AV_PIX_FMT_FLAG_PAL))) return AV_PIX_FMT_YUV420P;
  for (AVPixelFormat f : Planar) {
    const AVPixFmtDescriptor* p = FFAPI::av_pix_fmt_desc_get(f);
    if (p->log2_chroma_w == d->log2_chroma_w && p->log2_chroma_h == d->log2_chroma_h) return f;
  }
  return AV_PIX_FMT_YUV420P;
}

TPlanarConverter::~TPlanarConverter() {
  if (FScaler) FFAPI::sws_freeContext(FScaler);
}

AVFrame* TPlanarConverter::Convert(const AVFrame* AFrame) {
  AVFrame* out = FFAPI::av_frame_alloc();
  if (!out) return nullptr;
  out->width = AFrame->width;
  out->height = AFrame->height;
  out->format = PlanarFormatFor(AFrame->format);
  if (FFAPI::av_frame_get_buffer(out, 0) < 0) {
    FFAPI::av_frame_free(&out);
    return nullptr;
  }
  // Made anew only when the frames change: the library's own check would
  // miss every frame for some formats (full-range YUV, RGB with padding),
  // as their scaler keeps the format it took them as.
  if (!FScaler || AFrame->width != FWidth || AFrame->height != FHeight || AFrame->format != FFormat) {
    FScaler = FFAPI::sws_getCachedContext(
        FScaler, AFrame->width, AFrame->height, static_cast<AVPixelFormat>(AFrame->format), AFrame->width,
        AFrame->height, static_cast<AVPixelFormat>(out->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    FWidth = AFrame->width;
    FHeight = AFrame->height;
    FFormat = AFrame->format;
  }
  if (!FScaler) {
    FFAPI::av_frame_free(&out);
    return nullptr;
  }
  FFAPI::sws_scale(FScaler, AFrame->data, AFrame->linesize, 0, AFrame->height, out->data, out->linesize);
  FFAPI::av_frame_copy_props(out, AFrame);
  return out;
}

bool ParseTwoValues(const String& AArgs, TTwoValues& AValues, String& AError) {
  std::vector<String> fields;
  String rest = AArgs;
  for (int i = 0; i < 3; ++i) {
    const size_t colon = rest.find(u':');
    if (colon == String::npos) break;
    fields.push_back(Trim(rest.substr(0, colon)));
    rest = rest.substr(colon + 1);
  }
  fields.push_back(Trim(rest));
  try {
    if (fields.size() > 0 && !fields[0].empty()) AValues.Own[0] = StrToInt(fields[0]);
    if (fields.size() > 1 && !fields[1].empty()) AValues.Own[1] = StrToInt(fields[1]);
    AValues.Ptr[0] = &AValues.Own[0];
    AValues.Ptr[1] = &AValues.Own[1];
    for (size_t k = 2; k < fields.size() && k < 4; ++k) {
      if (fields[k].empty()) continue;
      // A live value is named by its number in the handle table, never by
      // address; the number 0, however written, names none.
      const Integer handle = StrToInt(fields[k]);
      if (handle == 0) continue;
      Integer* live = FFUtils::FindLiveInteger(handle);
      if (!live) throw Exception(Format(u"live value %s is not registered", {fields[k]}));
      AValues.Ptr[k - 2] = live;
    }
  } catch (const Exception& e) {
    AError = Format(u"failed to parsing parameters: %s", {e.Message()});
    FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "failed to parsing parameters: %s\n", StringToUTF8(e.Message()).c_str());
    return false;
  }
  ReadClamped(AValues, AValues.Last);
  ReportValues(AValues);
  AValues.Active = !(AValues.Last[0] == 0 && AValues.Last[1] == 0 && AValues.Ptr[0] == &AValues.Own[0] &&
                     AValues.Ptr[1] == &AValues.Own[1]);
  return true;
}

bool ReadTwoValues(TTwoValues& AValues, Integer& AFirst, Integer& ASecond) {
  Integer values[2];
  ReadClamped(AValues, values);
  AFirst = values[0];
  ASecond = values[1];
  if (AFirst != AValues.Last[0] || ASecond != AValues.Last[1]) {
    AValues.Last[0] = AFirst;
    AValues.Last[1] = ASecond;
    ReportValues(AValues);
  }
  return AValues.Active && (AFirst != 0 || ASecond != 0);
}

}  // namespace NativeStage

bool TTwoValueStage::Configure(Integer AWidth, Integer AHeight, Integer APixFmt, Integer ASarNum, Integer ASarDen,
                               String&) {
  OutWidth = AWidth;
  OutHeight = AHeight;
  OutPixFmt = NativeStage::PlanarFormatFor(APixFmt);
  OutSarNum = ASarNum;
  OutSarDen = ASarDen;
  return true;
}

bool TTwoValueStage::Process(const AVFrame* AFrame, std::vector<AVFrame*>& AOut) {
  Integer first, second;
  const bool adjust = NativeStage::ReadTwoValues(Values, first, second);
  AVFrame* f = NativeStage::PixelFormatOk(AFrame->format) ? FFAPI::av_frame_clone(AFrame) : FPlanar.Convert(AFrame);
  // At neutral settings the frame goes on as a new reference to the same
  // pixels: copying it for nothing would cost a frame's bytes each time.
  if (!f || (adjust && FFAPI::av_frame_make_writable(f) < 0)) {
    FFAPI::av_frame_free(&f);
    return false;
  }
  if (adjust) Adjust(f, first, second);
  AOut.push_back(f);
  return true;
}

TNativeVideoStage* TTwoValueStage::SetUp(TTwoValueStage* AStage, const char* AFilter, const char* AFirstName,
                                         const char* ASecondName, const String& AArgs, String& AError) {
  AStage->Values.Names[0] = AFirstName;
  AStage->Values.Names[1] = ASecondName;
  AStage->Values.Filter = AFilter;
  if (!NativeStage::ParseTwoValues(AArgs, AStage->Values, AError)) {
    delete AStage;
    return nullptr;
  }
  return AStage;
}

int NativeStage::ParseChainBetween(AVFilterGraph* AGraph, AVFilterContext* AFrom, AVFilterContext* ATo,
                                   const String& AChain) {
  AVFilterInOut* outputs = FFAPI::avfilter_inout_alloc();
  AVFilterInOut* inputs = FFAPI::avfilter_inout_alloc();
  int ret = AVERROR(ENOMEM);
  if (outputs && inputs) {
    outputs->name = FFAPI::av_strdup("in");
    outputs->filter_ctx = AFrom;
    inputs->name = FFAPI::av_strdup("out");
    inputs->filter_ctx = ATo;
    ret = FFAPI::avfilter_graph_parse_ptr(AGraph, StringToUTF8(AChain).c_str(), &inputs, &outputs, nullptr);
  }
  FFAPI::avfilter_inout_free(&outputs);
  FFAPI::avfilter_inout_free(&inputs);
  return ret;
}
