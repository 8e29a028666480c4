/*
 * Carries command-style options to the FFmpeg libraries, turns codes, times and codecs into text,
 * and converts pictures to and from RGB. OptDefault sorts an option into the template contexts or
 * the dictionaries of a TFFOptions that InitOptions has prepared; ApplyOptions and
 * StreamCodecOptions later hand the values to real contexts, and ReportUnusedCodecOptions tells
 * which ones reached no stream. A locked table maps integer handles to pointers it does not own.
 * TFormatConverter keeps one RGB picture and one bitmap: PictureToRGB has to succeed before
 * RGBToBitmap, BitmapToRGB or RGBToPicture can work.
 */
#include "media/FFUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"

namespace FFUtils {

namespace {

struct TErrorEntry {
  Integer Code;
  const char16_t* Text;
};

// Winsock codes and errno values stand side by side, both negated, so one text can appear under
// two codes: -10061 and -111 are both "Connection refused". ErrorText scans from the top and takes
// the first match, so a second entry for the same code would never be reached.
const TErrorEntry ErrorTable[] = {
    {-1481985528, u"Muxer not found"},
    {-1414549496, u"Option not found"},
    {-1414092869, u"Immediate exit requested"},
    {-1381258232, u"Stream not found"},
    {-1330794744, u"Protocol not found"},
    {-1296385272, u"Demuxer not found"},
    {-1279870712, u"Filter not found"},
    {-1179861752, u"Bitstream filter not found"},
    {-1163346256, u"Not yet implemented in FFmpeg, patches welcome"},
    {-1129203192, u"Encoder not found"},
    {-1128613112, u"Decoder not found"},
    {-1094995529, u"Invalid data found when processing input"},
    {-541478725, u"End of file"},
    {-11004, u"WSANO_DATA"},
    {-11003, u"WSANO_RECOVERY"},
    {-11002, u"WSATRY_AGAIN"},
    {-11001, u"WSAHOST_NOT_FOUND"},
    {-10112, u"WSAEREFUSED"},
    {-10111, u"WSA_E_CANCELLED"},
    {-10110, u"WSA_E_NO_MORE"},
    {-10109, u"WSATYPE_NOT_FOUND"},
    {-10108, u"WSASERVICE_NOT_FOUND"},
    {-10107, u"WSASYSCALLFAILURE"},
    {-10106, u"WSAEPROVIDERFAILEDINIT"},
    {-10105, u"WSAEINVALIDPROVIDER"},
    {-10104, u"WSAEINVALIDPROCTABLE"},
    {-10103, u"WSAECANCELLED"},
    {-10102, u"WSAENOMORE"},
    {-10101, u"WSAEDISCON"},
    {-10093, u"WSANOTINITIALISED"},
    {-10092, u"WSAVERNOTSUPPORTED"},
    {-10091, u"WSASYSNOTREADY"},
    {-10071, u"Object is remote"},
    {-66, u"Object is remote"},
    {-10070, u"Stale NFS file handle"},
    {-116, u"Stale NFS file handle"},
    {-10069, u"Quota exceeded"},
    {-122, u"Quota exceeded"},
    {-10068, u"Too many users"},
    {-87, u"Too many users"},
    {-10067, u"WSAEPROCLIM"},
    {-10066, u"Directory not empty"},
    {-39, u"Directory not empty"},
    {-10065, u"No route to host"},
    {-113, u"No route to host"},
    {-10064, u"Host is down"},
    {-112, u"Host is down"},
    {-10063, u"File name too long"},
    {-36, u"File name too long"},
    {-10062, u"Too many symbolic links encountered"},
    {-40, u"Too many symbolic links encountered"},
    {-10061, u"Connection refused"},
    {-111, u"Connection refused"},
    {-10060, u"Connection timed out"},
    {-110, u"Connection timed out"},
    {-10059, u"Too many references: cannot splice"},
    {-109, u"Too many references: cannot splice"},
    {-10058, u"Cannot send after transport endpoint shutdown"},
    {-108, u"Cannot send after transport endpoint shutdown"},
    {-10057, u"Transport endpoint is not connected"},
    {-107, u"Transport endpoint is not connected"},
    {-10056, u"Transport endpoint is already connected"},
    {-106, u"Transport endpoint is already connected"},
    {-10055, u"No buffer space available"},
    {-105, u"No buffer space available"},
    {-10054, u"Connection reset by peer"},
    {-104, u"Connection reset by peer"},
    {-10053, u"Software caused connection abort"},
    {-103, u"Software caused connection abort"},
    {-10052, u"Network dropped connection because of reset"},
    {-102, u"Network dropped connection because of reset"},
    {-10051, u"Network is unreachable"},
    {-101, u"Network is unreachable"},
    {-10050, u"Network is down"},
    {-100, u"Network is down"},
    {-10049, u"Cannot assign requested address"},
    {-99, u"Cannot assign requested address"},
    {-10048, u"Address already in use"},
    {-98, u"Address already in use"},
    {-10047, u"Address family not supported by protocol"},
    {-97, u"Address family not supported by protocol"},
    {-10046, u"Protocol family not supported"},
    {-96, u"Protocol family not supported"},
    {-10045, u"Operation not supported on transport endpoint"},
    {-95, u"Operation not supported on transport endpoint"},
    {-10044, u"Socket type not supported"},
    {-94, u"Socket type not supported"},
    {-10043, u"Protocol not supported"},
    {-93, u"Protocol not supported"},
    {-10042, u"Protocol not available"},
    {-92, u"Protocol not available"},
    {-10041, u"Protocol wrong type for socket"},
    {-91, u"Protocol wrong type for socket"},
    {-10040, u"Message too long"},
    {-90, u"Message too long"},
    {-10039, u"Destination address required"},
    {-89, u"Destination address required"},
    {-10038, u"Socket operation on non-socket"},
    {-88, u"Socket operation on non-socket"},
    {-10037, u"Operation already in progress"},
    {-114, u"Operation already in progress"},
    {-10036, u"Operation now in progress"},
    {-115, u"Operation now in progress"},
    {-10035, u"WSAEWOULDBLOCK"},
    {-10024, u"Too many open files"},
    {-24, u"Too many open files"},
    {-10022, u"Invalid argument / Invalid data found when processing input"},
    {-22, u"Invalid argument / Invalid data found when processing input"},
    {-10014, u"Bad address"},
    {-14, u"Bad address"},
    {-10013, u"Permission denied"},
    {-13, u"Permission denied"},
    {-10009, u"Bad file number"},
    {-9, u"Bad file number"},
    {-10004, u"Interrupted function call"},
    {-4, u"Interrupted function call"},
    {-131, u"State not recoverable"},
    {-130, u"Owner died"},
    {-129, u"Key was rejected by service"},
    {-128, u"Key has been revoked"},
    {-127, u"Key has expired"},
    {-126, u"Required key not available"},
    {-125, u"Operation Canceled"},
    {-124, u"Wrong medium type"},
    {-123, u"No medium found"},
    {-121, u"Remote I/O error"},
    {-120, u"Is a named type file"},
    {-119, u"No XENIX semaphores available"},
    {-118, u"Not a XENIX named type file"},
    {-117, u"Structure needs cleaning"},
    {-86, u"Streams pipe error"},
    {-85, u"Interrupted system call should be restarted"},
    {-84, u"Illegal byte sequence"},
    {-83, u"Cannot exec a shared library directly"},
    {-82, u"Attempting to link in too many shared libraries"},
    {-81, u".lib section in a.out corrupted"},
    {-80, u"Accessing a corrupted shared library"},
    {-79, u"Can not access a needed shared library"},
    {-78, u"Remote address changed"},
    {-77, u"File descriptor in bad state"},
    {-76, u"Name not unique on network"},
    {-75, u"Value too large for defined data type"},
    {-74, u"Not a data message"},
    {-73, u"RFS specific error"},
    {-72, u"Multihop attempted"},
    {-71, u"Protocol error"},
    {-70, u"Communication error on send"},
    {-69, u"Srmount error"},
    {-68, u"Advertise error"},
    {-67, u"Link has been severed"},
    {-65, u"Package not installed"},
    {-64, u"Machine is not on the network"},
    {-63, u"Out of streams resources"},
    {-62, u"Timer expired"},
    {-61, u"No data available"},
    {-60, u"Device not a stream"},
    {-59, u"Bad font file format"},
    {-57, u"Invalid slot"},
    {-56, u"Invalid request code"},
    {-55, u"No anode"},
    {-54, u"Exchange full"},
    {-53, u"Invalid request descriptor"},
    {-52, u"Invalid exchange"},
    {-51, u"Level 2 halted"},
    {-50, u"No CSI structure available"},
    {-49, u"Protocol driver not attached"},
    {-48, u"Link number out of range"},
    {-47, u"Level 3 reset"},
    {-46, u"Level 3 halted"},
    {-45, u"Level 2 not synchronized"},
    {-44, u"Channel number out of range"},
    {-43, u"Identifier removed"},
    {-38, u"Function not implemented"},
    {-37, u"No record locks available"},
    {-35, u"Resource deadlock would occur"},
    {-34, u"Math result not representable"},
    {-33, u"Math argument out of domain of func"},
    {-32, u"Broken pipe"},
    {-31, u"Too many links"},
    {-30, u"Read-only file system"},
    {-29, u"Illegal seek"},
    {-28, u"No space left on device"},
    {-27, u"File too large"},
    {-26, u"Text file busy"},
    {-25, u"Inappropriate I/O control operation / Not a typewriter"},
    {-23, u"Too many open files in system / File table overflow"},
    {-21, u"Is a directory"},
    {-20, u"Not a directory"},
    {-19, u"No such device"},
    {-18, u"Cross-device link"},
    {-17, u"File exists"},
    {-16, u"Device or resource busy"},
    {-15, u"Block device required"},
    {-12, u"Not enough space / Out of memory"},
    {-11, u"Resource temporarily unavailable / Try again"},
    {-10, u"No child processes"},
    {-8, u"Exec format error"},
    {-7, u"Argument list too long"},
    {-6, u"No such device or address"},
    {-5, u"I/O error"},
    {-3, u"No such process"},
    {-2, u"No such file or directory"},
    {-1, u"Operation not permitted"},
};

// Decodes UTF-8, whatever the name suggests; a null pointer gives an empty string, which lets
// optional library texts such as an option's help be passed straight in.
String Latin(const char* AText) { return AText ? UTF8ToString(AText) : String(); }

// Keeps the text for the caller and logs the same text. It goes through "%s" because it quotes
// user input, where a percent sign would otherwise be read as a format.
void Refuse(TFFOptions& AOptions, const String& AText) {
  AOptions.LastError = AText;
  FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "%s\n", StringToUTF8(AText).c_str());
}

// Tells whether some codec, muxer or demuxer declares AName in its private class, not whether the
// one used later does. No object exists yet, so the address of the class pointer stands in for
// one, which AV_OPT_SEARCH_FAKE_OBJ permits.
bool HasPrivateOption(const char* AName) {
  void* it = nullptr;
  while (const AVCodec* codec = FFAPI::av_codec_iterate(&it))
    if (codec->priv_class &&
        FFAPI::av_opt_find(const_cast<AVClass**>(&codec->priv_class), AName, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
      return true;
  // The iterator's position belongs to one kind of list, so it starts from null again for the
  // muxers and then the demuxers.
  it = nullptr;
  while (const AVOutputFormat* fmt = FFAPI::av_muxer_iterate(&it))
    if (fmt->priv_class &&
        FFAPI::av_opt_find(const_cast<AVClass**>(&fmt->priv_class), AName, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
      return true;
  it = nullptr;
  while (const AVInputFormat* fmt = FFAPI::av_demuxer_iterate(&it))
    if (fmt->priv_class &&
        FFAPI::av_opt_find(const_cast<AVClass**>(&fmt->priv_class), AName, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
      return true;
  return false;
}

// Searching the children as well reaches the private options of the codecs or formats below
// AClass, which HasPrivateOption looks up class by class.
const AVOption* FindInClass(const AVClass* AClass, const char* AName) {
  return FFAPI::av_opt_find(const_cast<AVClass**>(&AClass), AName, nullptr, 0,
                            AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
}

void StoreByFlags(TFFOptions& AOptions, const AVOption* AOption, const char* AName, const char* AValue) {
  // Flag values add up over repeated options instead of replacing each other: "+a" followed by
  // "+b" is stored as "+a+b". Other types keep the last value.
  const int appendFlag = AOption->type == AV_OPT_TYPE_FLAGS ? AV_DICT_APPEND : 0;
  // A profile names one of the video encoder's own: the command takes the
  // name alone for the video stream's, and so does the engine.
  if (std::strcmp(AName, "profile") == 0) {
    FFLog::LibraryLog(nullptr, AV_LOG_WARNING, "Please use -profile:a or -profile:v, -profile is ambiguous\n");
    FFAPI::av_dict_set(&AOptions.video_opts, AName, AValue, 0);
    return;
  }
  // The three tests are independent, so an option valid for both video and audio lands in both
  // dictionaries.
  if (AOption->flags & AV_OPT_FLAG_VIDEO_PARAM) FFAPI::av_dict_set(&AOptions.video_opts, AName, AValue, appendFlag);
  if (AOption->flags & AV_OPT_FLAG_AUDIO_PARAM) FFAPI::av_dict_set(&AOptions.audio_opts, AName, AValue, appendFlag);
  if (AOption->flags & AV_OPT_FLAG_SUBTITLE_PARAM) FFAPI::av_dict_set(&AOptions.sub_opts, AName, AValue, appendFlag);
}

// The option style of named private options: stored in dictionaries until
// a codec or format is opened.
bool NewStyleOption(TFFOptions& AOptions, const char* AName, const char* AValue) {
  // Codec classes are asked before format classes, so a name known to both goes to the codec
  // dictionaries and never reaches format_opts.
  if (const AVOption* o = FindInClass(FFAPI::avcodec_get_class(), AName)) {
    StoreByFlags(AOptions, o, AName, AValue);
    return true;
  }
  if (FindInClass(FFAPI::avformat_get_class(), AName)) {
    FFAPI::av_dict_set(&AOptions.format_opts, AName, AValue, 0);
    return true;
  }
  if (FindInClass(FFAPI::sws_get_class(), AName)) {
    // Scaler options have no dictionary; they are written into the template at once, so a bad
    // value is refused here. Values put in a dictionary are not checked until something is opened
    // with them.
    if (FFAPI::av_opt_set(AOptions.sws_opts, AName, AValue, 0) < 0) {
      Refuse(AOptions, Format(u"Error setting option \"%s\"", {Latin(AName)}));
      return false;
    }
    return true;
  }
  const char first = AName[0];
  // A stream letter is tried last, once the whole name is unknown: "vb" then looks up "b" and
  // stores it for video. The test of AName[1] keeps a lone "v" from looking up an empty name.
  if ((first == 'v' || first == 'a' || first == 's') && AName[1]) {
    if (const AVOption* o = FindInClass(FFAPI::avcodec_get_class(), AName + 1)) {
      AVDictionary** dict = first == 'v'   ? &AOptions.video_opts
                            : first == 'a' ? &AOptions.audio_opts
                                           : &AOptions.sub_opts;
      FFAPI::av_dict_set(dict, AName + 1, AValue, o->type == AV_OPT_TYPE_FLAGS ? AV_DICT_APPEND : 0);
      return true;
    }
  }
  Refuse(AOptions, Format(u"Unrecognized option \"%s\"", {Latin(AName)}));
  return false;
}

// Tries one context: not found leaves AFound False; a refused value gives a
// negative result.
int TrySet(void* AObject, const char* AName, const char* AValue, bool& AFound) {
  // A null object counts as not found and gives 0, so the caller simply goes on to its next
  // context. AFound is set before the value is tried, which lets the caller tell a refused value
  // from an unknown name.
  if (!AObject || !FFAPI::av_opt_find(AObject, AName, nullptr, 0, 0)) return 0;
  AFound = true;
  return FFAPI::av_opt_set(AObject, AName, AValue, 0);
}

}  // namespace

// Builds the templates that OptDefault writes to and ApplyOptions can read back. It frees the old
// contents first, so it may be called again on the same options, but the pointers must be null or
// valid on entry.
void InitOptions(TFFOptions& AOptions, Integer AScalerFlags) {
  FreeOptions(AOptions);
  // This order is the index into avcodec_opts that OptDefault relies on: 0 video, 1 audio, 2 data,
  // 3 subtitle, 4 attachment. Its kindFlags array and its stream letter indexes must change along
  // with it.
  const AVMediaType kinds[5] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_DATA, AVMEDIA_TYPE_SUBTITLE,
                                AVMEDIA_TYPE_ATTACHMENT};
  for (int i = 0; i < 5; ++i) {
    AOptions.avcodec_opts[i] = FFAPI::avcodec_alloc_context3(nullptr);
    if (AOptions.avcodec_opts[i]) AOptions.avcodec_opts[i]->codec_type = kinds[i];
  }
  AOptions.avformat_opts = FFAPI::avformat_alloc_context();
  AOptions.sws_opts = FFAPI::sws_alloc_context();
  if (AOptions.sws_opts) {
    FFAPI::av_opt_set_int(AOptions.sws_opts, "srcw", 16, 0);
    FFAPI::av_opt_set_int(AOptions.sws_opts, "srch", 16, 0);
    FFAPI::av_opt_set_int(AOptions.sws_opts, "dstw", 16, 0);
    FFAPI::av_opt_set_int(AOptions.sws_opts, "dsth", 16, 0);
    // The caller's flags are the starting value; an option given later can still overwrite them in
    // this context.
    FFAPI::av_opt_set_int(AOptions.sws_opts, "sws_flags", AScalerFlags, 0);
  }
}

// Can run before the libraries are loaded and more than once: the library entries are tested as
// function pointers, and whatever has been released is left null. LastError is not touched.
void FreeOptions(TFFOptions& AOptions) {
  if (FFAPI::avcodec_free_context)
    for (auto& ctx : AOptions.avcodec_opts)
      if (ctx) FFAPI::avcodec_free_context(&ctx);
  if (AOptions.avformat_opts && FFAPI::avformat_free_context) FFAPI::avformat_free_context(AOptions.avformat_opts);
  // Unlike avcodec_free_context and av_dict_free, this call takes the pointer by value and cannot
  // clear it, so it is cleared by hand; the same goes for the scaler context below.
  AOptions.avformat_opts = nullptr;
  if (AOptions.sws_opts && FFAPI::sws_freeContext) FFAPI::sws_freeContext(AOptions.sws_opts);
  AOptions.sws_opts = nullptr;
  if (FFAPI::av_dict_free)
    for (AVDictionary** dict : {&AOptions.format_opts, &AOptions.video_opts, &AOptions.audio_opts, &AOptions.sub_opts})
      FFAPI::av_dict_free(dict);
  AOptions.opt_names.clear();
  AOptions.opt_values.clear();
}

// Takes one option and returns whether it was accepted. Names that belong to a private class go to
// NewStyleOption; the rest are tried on the codec, format and scaler templates in that order, then
// with a stream letter removed, and at last by NewStyleOption too. An accepted option is also
// recorded in opt_names and opt_values for ApplyOptions.
bool OptDefault(TFFOptions& AOptions, const AnsiString& AName, const AnsiString& AValue) {
  if (Trim(UTF8ToString(AName)).empty()) {
    // Refused without a text of its own: an earlier refusal's text must
    // not be reported for it.
    AOptions.LastError.clear();
    return false;
  }
  // Local copies, because the value may be cut below and because opt and arg point into these
  // strings until the end of the call.
  std::string name = AName;
  std::string value = AValue;
  // Older option texts name a flag that is a private option of the encoder
  // now; "flags=+scan_offset" turns into "scan_offset=1".
  if (name == "flags") {
    const auto pos = value.find("+scan_offset");
    if (pos != std::string::npos) {
      // "+scan_offset" is 12 characters long. "+ildct+scan_offset" sets scan_offset=1 and goes on
      // as flags "+ildct"; "+scan_offset" alone leaves nothing, so the private option is recorded
      // in place of "flags" and the work is done.
      value.erase(pos, 12);
      if (!NewStyleOption(AOptions, "scan_offset", "1")) return false;
      if (value.empty()) {
        AOptions.opt_names.push_back("scan_offset");
        AOptions.opt_values.push_back("1");
        return true;
      }
    }
  }
  const char* opt = name.c_str();
  const char* arg = value.c_str();
  bool accepted;
  // The templates are made without a codec and hold no private data, so an option private to some
  // codec or format must wait in a dictionary.
  if (HasPrivateOption(opt)) {
    accepted = NewStyleOption(AOptions, opt, arg);
  } else {
    // Parallel to avcodec_opts. A 0 filters nothing, so the data and attachment templates take
    // whatever codec option is found, while the other three take those flagged for their kind.
    const int kindFlags[5] = {AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0, AV_OPT_FLAG_SUBTITLE_PARAM, 0};
    bool found = false;
    int ret = 0;
    // The name is looked up on the first template for each kind, since the five share one class,
    // and is then set on the template of that kind. The loop ends at the first refused value.
    for (int kind = 0; kind < 5 && ret >= 0; ++kind)
      if (AOptions.avcodec_opts[0] && FFAPI::av_opt_find(AOptions.avcodec_opts[0], opt, nullptr, kindFlags[kind], 0)) {
        found = true;
        ret = FFAPI::av_opt_set(AOptions.avcodec_opts[kind], opt, arg, 0);
      }
    // The first context that knows the name settles it: a refused value also sets found, so the
    // following contexts are not tried and the refusal is reported below.
    if (!found) ret = TrySet(AOptions.avformat_opts, opt, arg, found);
    if (!found) ret = TrySet(AOptions.sws_opts, opt, arg, found);
    if (!found && (opt[0] == 'a' || opt[0] == 'v' || opt[0] == 's') && opt[1]) {
      // Indexes into avcodec_opts as InitOptions orders them: audio 1, video 0, subtitle 3.
      const int kind = opt[0] == 'a' ? 1 : opt[0] == 'v' ? 0 : 3;
      ret = TrySet(AOptions.avcodec_opts[kind], opt + 1, arg, found);
      // Moves past the letter so that the name recorded is the one the codec knows, "b" for "vb",
      // as ApplyOptions looks it up by that name. After a refusal it stays whole, so the message
      // quotes the option as given.
      if (found && ret >= 0) opt += 1;
    }
    if (found && ret < 0) {
      Refuse(AOptions, Format(u"Invalid value \"%s\" for option \"%s\"", {Latin(arg), Latin(opt)}));
      return false;
    }
    accepted = found || NewStyleOption(AOptions, opt, arg);
  }
  if (!accepted) return false;
  // Names and values are parallel lists: ApplyOptions pairs them by index, so they must grow and
  // be cleared together.
  AOptions.opt_names.push_back(opt);
  AOptions.opt_values.push_back(arg);
  // If the options so far have set a debug field in the video or format template, the logger's
  // level is changed to debug as well.
  if ((AOptions.avcodec_opts[0] && AOptions.avcodec_opts[0]->debug) ||
      (AOptions.avformat_opts && AOptions.avformat_opts->debug))
    FFLog::FFLogger()->SetLogLevel(llDebug);
  return true;
}

// Replays the recorded options on a context about to be used. What the template ADefaults knows
// for AFlags is copied from the template; what it does not know at all is set on the private data
// from the recorded text. ACodecContext is the target if both contexts are given, and with neither
// the call does nothing.
void ApplyOptions(TFFOptions& AOptions, AVCodecContext* ACodecContext, AVFormatContext* AFormatContext, void* ADefaults,
                  const AVCodec* ACodec, Integer AFlags) {
  void* context = ACodecContext ? static_cast<void*>(ACodecContext) : static_cast<void*>(AFormatContext);
  if (!context) return;
  void* priv = nullptr;
  if (ACodecContext && ACodec && ACodec->priv_class) {
    // A context made for its codec carries the codec's private data already.
    // One made without a codec is given none here: the libraries would open
    // it later with private data of whichever encoder of the id they take.
    priv = ACodecContext->priv_data;
  } else if (AFormatContext && ((AFormatContext->oformat && AFormatContext->oformat->priv_class) ||
                                (AFormatContext->iformat && AFormatContext->iformat->priv_class))) {
    priv = AFormatContext->priv_data;
  }
  for (size_t i = 0; i < AOptions.opt_names.size(); ++i) {
    const char* name = AOptions.opt_names[i].c_str();
    const AVOption* o = ADefaults ? FFAPI::av_opt_find(ADefaults, name, nullptr, AFlags, 0) : nullptr;
    // The value is read back from the template rather than from the recorded text, so an option
    // given several times has the template's final value on each pass.
    if (o) {
      uint8_t* text = nullptr;
      if (FFAPI::av_opt_get(ADefaults, name, 0, &text) >= 0 && text) {
        std::string value(reinterpret_cast<char*>(text));
        // At most 255 bytes of the value are passed on.
        if (value.size() > 255) value.resize(255);
        FFAPI::av_opt_set(context, name, value.c_str(), 0);
      }
      // av_opt_get allocates the text, so it is released here; av_free accepts the null left by a
      // failed read.
      FFAPI::av_free(text);
    } else if (!(ADefaults && FFAPI::av_opt_find(ADefaults, name, nullptr, 0, 0)) && priv &&
               FFAPI::av_opt_find(priv, name, nullptr, AFlags, 0)) {
      const char* value = AOptions.opt_values[i].c_str();
      if (FFAPI::av_opt_set(priv, name, value, 0) < 0)
        FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "Invalid value \"%s\" for option \"%s\"\n", value, name);
    }
  }
}

// Picks from one dictionary the entries that fit a stream of the kind in AFlags, either generic
// codec options or ones private to ACodec. The result is a new dictionary that the caller must
// free, or null when nothing fits; AOptions is left as it is.
AVDictionary* StreamCodecOptions(const AVDictionary* AOptions, const AVCodec* ACodec, Integer AFlags) {
  AVDictionary* result = nullptr;
  const AVClass* generic = FFAPI::avcodec_get_class();
  const AVClass* own = ACodec ? ACodec->priv_class : nullptr;
  // The letter that may stand before a name for this kind of stream. If no kind flag is set it is
  // 0, and prefixed names are not considered.
  const char prefix = AFlags & OptVideo ? 'v' : AFlags & OptAudio ? 'a' : AFlags & OptSubtitle ? 's' : 0;
  const AVDictionaryEntry* e = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the last entry back
  // moves on to the next.
  while ((e = FFAPI::av_dict_get(AOptions, "", e, AV_DICT_IGNORE_SUFFIX))) {
    if (FFAPI::av_opt_find(&generic, e->key, nullptr, AFlags, AV_OPT_SEARCH_FAKE_OBJ) ||
        (own && FFAPI::av_opt_find(&own, e->key, nullptr, AFlags, AV_OPT_SEARCH_FAKE_OBJ)))
      FFAPI::av_dict_set(&result, e->key, e->value, 0);
    else if (prefix && e->key[0] == prefix &&
             FFAPI::av_opt_find(&generic, e->key + 1, nullptr, AFlags, AV_OPT_SEARCH_FAKE_OBJ))
      FFAPI::av_dict_set(&result, e->key + 1, e->value, 0);
  }
  return result;
}

// Turns frame threading off for a decoder told to stop at errors; slice threading stays as it was.
// It has to be called before the decoder is opened, because the thread type is read at opening.
void KeepExplodingDecoderOffFrameThreads(AVCodecContext* AContext, const AVDictionary* AOptions) {
  // The dictionary would take effect at opening, too late for the test below, so err_detect is set
  // on the context now to have err_recognition filled in.
  if (const AVDictionaryEntry* e = FFAPI::av_dict_get(AOptions, "err_detect", nullptr, 0))
    FFAPI::av_opt_set(AContext, e->key, e->value, 0);
  if (AContext->err_recognition & AV_EF_EXPLODE) AContext->thread_type &= ~FF_THREAD_FRAME;
}

// Finds the codec options that no stream took. AUsed holds the dictionaries the streams did use.
// The result is an error text for an option that is not for encoding, or empty; unused encoding
// options just give a warning in the log.
String ReportUnusedCodecOptions(const TFFOptions& AOptions, const std::vector<const AVDictionary*>& AUsed,
                                Integer AFileIndex, const String& AFileName) {
  AVDictionary* unused = nullptr;
  // The three kinds are merged by key, so an option stored for both video and audio is reported
  // once, and use by one stream clears it for both.
  for (const AVDictionary* kind : {AOptions.video_opts, AOptions.audio_opts, AOptions.sub_opts})
    FFAPI::av_dict_copy(&unused, kind, 0);
  for (const AVDictionary* used : AUsed) {
    const AVDictionaryEntry* e = nullptr;
    while ((e = FFAPI::av_dict_get(used, "", e, AV_DICT_IGNORE_SUFFIX)))
      FFAPI::av_dict_set(&unused, e->key, nullptr, 0);
  }
  const String file = Format(u"output file #%d (%s)", {AFileIndex, AFileName});
  String error;
  const AVDictionaryEntry* e = nullptr;
  // An error ends the loop through its condition instead of a return, so the merged dictionary is
  // still freed below.
  while (error.empty() && (e = FFAPI::av_dict_get(unused, "", e, AV_DICT_IGNORE_SUFFIX))) {
    const AVClass* codecClass = FFAPI::avcodec_get_class();
    const AVClass* formatClass = FFAPI::avformat_get_class();
    const AVOption* option =
        FFAPI::av_opt_find(&codecClass, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
    // Names the format classes know as well are passed over, since the format may have been what
    // they were meant for.
    if (!option ||
        FFAPI::av_opt_find(&formatClass, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))
      continue;
    const String text = Format(u"Codec AVOption %s (%s) specified for ", {Latin(e->key), Latin(option->help)}) + file;
    if (!(option->flags & AV_OPT_FLAG_ENCODING_PARAM)) {
      error = text + u" is not an encoding option.";
    } else if (std::strcmp(e->key, "gop_timecode") != 0) {
      FFLog::LibraryLog(
          nullptr, AV_LOG_WARNING, "%s\n",
          StringToUTF8(text + u" has not been used for any stream. The most likely reason is either wrong type (e.g. a "
                              u"video option with no video streams) or that it is a private option of some encoder "
                              u"which was not actually used for any stream.")
              .c_str());
    }
  }
  FFAPI::av_dict_free(&unused);
  return error;
}

// Reads a whole file into AContents. Returns 0 on success, -1 if it cannot be opened or is a
// folder, and -12, the out of memory entry of ErrorTable, if the buffer cannot be had. An empty
// file is a success with empty contents.
Integer ReadFile(const String& AFileName, std::string& AContents) {
  AContents.clear();
  std::FILE* f = std::fopen(StringToFileName(AFileName).c_str(), "rb");
  if (!f) return -1;
  // A folder opens here but has no contents to read (its size reads as the
  // largest offset).
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return -1;
  }
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  Integer result = 0;
  // The exception is caught here so that the file is closed on this path too.
  try {
    AContents.resize(size > 0 ? static_cast<size_t>(size) : 0);
    const size_t got = size > 0 ? std::fread(AContents.data(), 1, AContents.size(), f) : 0;
    // Cut to the bytes really read, in case the file is shorter by now than the size measured or
    // the read stops early.
    AContents.resize(got);
  } catch (const std::bad_alloc&) {
    result = -12;
  }
  std::fclose(f);
  return result;
}

// Turns a stream's display matrix into the filter chain that brings its picture upright. Empty
// means nothing to do: no matrix, a matrix without scale, or an angle that is not a multiple of 90
// degrees. ASideways, if given, reports a quarter turn, where width and height change places.
String UprightFilters(const AVStream* AStream, bool* ASideways) {
  if (ASideways) *ASideways = false;
  const int32_t* m = nullptr;
  // The matrix is nine 32-bit integers, so shorter data is ignored; of several matrices the last
  // one is used.
  for (int i = 0; AStream && i < AStream->nb_side_data; ++i)
    if (AStream->side_data[i].type == AV_PKT_DATA_DISPLAYMATRIX && AStream->side_data[i].size >= 9 * 4)
      m = reinterpret_cast<const int32_t*>(AStream->side_data[i].data);
  if (!m) return String();
  // The display turn, clockwise, in whole degrees within 0..360.
  auto fp = [](int32_t v) { return v / 65536.0; };
  const double scale0 = std::hypot(fp(m[0]), fp(m[3])), scale1 = std::hypot(fp(m[1]), fp(m[4]));
  // Both scales are divisors in the next step, so a collapsed matrix stops here.
  if (scale0 == 0 || scale1 == 0) return String();
  double theta = std::round(std::atan2(fp(m[1]) / scale1, fp(m[0]) / scale0) * 180 / M_PI);
  // Brings the angle into range: -90 gives floor(-0.2475) = -1 and so 270, and 360 becomes 0. With
  // m[0] = 0, m[1] = 65536, m[3] = -65536 and m[4] = 0 the angle is 90 and the result is
  // "transpose=dir=clock".
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  if (std::fabs(theta - 90) < 1) {
    if (ASideways) *ASideways = true;
    // The sign of m[3] tells a plain quarter turn from one that is mirrored as well, which needs
    // the flipping form of transpose.
    return m[3] > 0 ? u"transpose=dir=cclock_flip" : u"transpose=dir=clock";
  }
  if (std::fabs(theta - 270) < 1) {
    if (ASideways) *ASideways = true;
    return m[3] < 0 ? u"transpose=dir=clock_flip" : u"transpose=dir=cclock";
  }
  if (std::fabs(theta - 180) < 1) {
    String chain;
    // A half turn has both signs negative and gives "hflip,vflip". If only m[0] is negative the
    // picture is mirrored, not turned, and "hflip" alone is right.
    if (m[0] < 0) chain = u"hflip";
    if (m[4] < 0) chain += chain.empty() ? u"vflip" : u",vflip";
    return chain;
  }
  // No turn, yet the vertical axis is reversed: an upside-down mirror image that the angle alone
  // does not show.
  if (std::fabs(theta) < 1 && m[4] < 0) return u"vflip";
  return String();
}

// Codes are looked up as the libraries return them, negative. A code outside the table is shown by
// its number, so the result always says something after the name.
String ErrorText(const String& AName, Integer ACode) {
  for (const TErrorEntry& e : ErrorTable)
    if (e.Code == ACode) return Format(u"%s: %s", {AName, String(e.Text)});
  return Format(u"%s: %s", {AName, Format(u"Error number %d occurred", {ACode})});
}

String TimeToText(Int64 AMicroseconds) {
  // Just the no-timestamp value gives "N/A". Otherwise 61500000 microseconds are 61500 ms, shown
  // as 00:01:01.500; hours are not wrapped at 24.
  if (AMicroseconds == NoTimestamp) return u"N/A";
  const Int64 ms = AMicroseconds / 1000;
  return Format(u"%.2d:%.2d:%.2d.%.3d", {ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000});
}

// The options must be in place before swr_init, which builds the filter from them. The result is
// swr_init's own, negative on failure.
int InitResampler(SwrContext* AContext) {
  FFAPI::av_opt_set_int(AContext, "filter_size", 16, 0);
  FFAPI::av_opt_set_int(AContext, "phase_shift", 10, 0);
  FFAPI::av_opt_set_int(AContext, "linear_interp", 0, 0);
  FFAPI::av_opt_set_double(AContext, "cutoff", 0.8, 0);
  return FFAPI::swr_init(AContext);
}

// Microseconds per frame at ANum/ADen frames per second, rounded down: 25/1 gives 40000 and
// 30000/1001 gives 33366. An unset rate counts as 25 frames per second. The LL constant makes the
// product 64-bit, so a large ADen does not overflow it.
Int64 FrameDuration(Integer ANum, Integer ADen) {
  if (ANum == 0 || ADen == 0) return 40000;
  return 1000000LL * ADen / ANum;
}

String MediaTypeText(Integer AKind) {
  // Indexed by FFmpeg's media type values, which start at video = 0; the unknown type, -1, fails
  // the range test.
  static const char16_t* const texts[] = {u"Video", u"Audio", u"Data", u"Subtitle", u"Attachment"};
  return AKind >= 0 && AKind < 5 ? texts[AKind] : u"Unknown";
}

String PictureTypeText(Integer AType) {
  static const char16_t* const texts[] = {
      u"Intra",           u"Predicted",           u"Bi-dir predicted", u"S(GMC)-VOP MPEG4",
      u"Switching Intra", u"Switching Predicted", u"BI type"};
  // FFmpeg's picture types start at 1, as 0 means none, hence the shift: type 1 is "Intra".
  return AType >= 1 && AType <= 7 ? texts[AType - 1] : u"Unknown";
}

String CodecText(const AVCodecContext* AContext, bool AEncoder) {
  // Looked up by codec id, so this names the default encoder or decoder for the id, which need not
  // be the one the context was opened with.
  const AVCodec* codec =
      AEncoder ? FFAPI::avcodec_find_encoder(AContext->codec_id) : FFAPI::avcodec_find_decoder(AContext->codec_id);
  if (codec) {
    const String name = Latin(codec->name);
    const String longName = Trim(Latin(codec->long_name));
    return longName.empty() ? name : Format(u"%s(%s)", {name, longName});
  }
  if (AContext->codec_id == AV_CODEC_ID_MPEG2TS) return u"mpeg2ts";
  // The context of today has no codec name of its own to fall back on.
  const unsigned tag = AContext->codec_tag;
  bool printable = true;
  String chars;
  for (int i = 0; i < 4; ++i) {
    // The tag holds its first character in the lowest byte: 0x31637661 reads "avc1" and is shown
    // as "avc1 / 0x31637661". One byte outside 32..126 leaves just the number, so a tag of 0 is
    // shown as 0x0000.
    const unsigned c = (tag >> (8 * i)) & 0xFF;
    if (c < 32 || c > 126) printable = false;
    chars.push_back(static_cast<Char>(c));
  }
  if (printable)
    return Format(u"%s%s%s%s / 0x%04X",
                  {chars.substr(0, 1), chars.substr(1, 1), chars.substr(2, 1), chars.substr(3, 1), tag});
  return Format(u"0x%04x", {tag});
}

// The default stands in for a missing key, not for an empty value. With no flags, av_dict_get
// compares the whole key and ignores case.
String MetadataValue(const AVDictionary* ADictionary, const AnsiString& AKey, const String& ADefault) {
  const AVDictionaryEntry* e = FFAPI::av_dict_get(ADictionary, AKey.c_str(), nullptr, 0);
  return e ? UTF8ToString(e->value) : ADefault;
}

namespace {
// Stored with each pointer so that a handle of one kind is not cast to the other: Find gives null
// when the kind differs.
enum class THandleKind { Object, LiveInteger };
// Lock guards both the map and the counter. The pointers are not owned: whoever registers an
// object must unregister it before it goes away.
struct THandleTable {
  TCriticalSection Lock;
  std::map<Integer, std::pair<void*, THandleKind>> Objects;
  Integer Next = 0;
};
THandleTable& Handles() {
  // Built on the first call, so registration does not depend on the order in which static objects
  // are set up.
  static THandleTable table;
  return table;
}
Integer Register(void* AObject, THandleKind AKind) {
  THandleTable& t = Handles();
  std::lock_guard hold(t.Lock);
  // Counted up before use, so the first handle is 1, and a number given back is not handed out
  // again while the counter rises.
  const Integer handle = ++t.Next;
  t.Objects[handle] = {AObject, AKind};
  return handle;
}
// The lock covers the lookup, not the use of the pointer returned, so the caller must make sure
// that the object lives on meanwhile.
void* Find(Integer AHandle, THandleKind AKind) {
  THandleTable& t = Handles();
  std::lock_guard hold(t.Lock);
  const auto it = t.Objects.find(AHandle);
  return it == t.Objects.end() || it->second.second != AKind ? nullptr : it->second.first;
}
}  // namespace

Integer RegisterObjectHandle(void* AObject) { return Register(AObject, THandleKind::Object); }

// Serves both kinds of handle, live integers included; an unknown handle is ignored.
void UnregisterObjectHandle(Integer AHandle) {
  THandleTable& t = Handles();
  std::lock_guard hold(t.Lock);
  t.Objects.erase(AHandle);
}

void* FindObjectHandle(Integer AHandle) { return Find(AHandle, THandleKind::Object); }

// Registers the address, not the value, so a lookup sees the integer's current content. The
// variable must stay in place until its handle is removed.
Integer RegisterLiveInteger(Integer* AValue) { return Register(AValue, THandleKind::LiveInteger); }

Integer* FindLiveInteger(Integer AHandle) { return static_cast<Integer*>(Find(AHandle, THandleKind::LiveInteger)); }

}  // namespace FFUtils

// ---- TFormatConverter

namespace {

// Ties a bitmap format to the scaler's pixel format. BitsSet is the number SetBitsPixel accepts,
// BitsRead the storage per pixel that row sizes are reckoned with; they differ for pf15bit, which
// is set as 15 and stored in 16.
struct TBitmapFormat {
  TBMPPixelFormat Format;
  Integer BitsSet;
  Integer BitsRead;
  AVPixelFormat PixFmt;
};

const TBitmapFormat BitmapFormats[] = {
    {pf8bit, 8, 8, AV_PIX_FMT_BGR8},     {pf15bit, 15, 16, AV_PIX_FMT_BGR555LE}, {pf16bit, 16, 16, AV_PIX_FMT_BGR565LE},
    {pf24bit, 24, 24, AV_PIX_FMT_BGR24}, {pf32bit, 32, 32, AV_PIX_FMT_BGRA},
};

const TBitmapFormat* FormatOf(TBMPPixelFormat AFormat) {
  for (const TBitmapFormat& f : BitmapFormats)
    if (f.Format == AFormat) return &f;
  return nullptr;
}

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The 64-bit arithmetic lets PictureToRGB test the total size before narrowing
// it.
Int64 RowBytes(Integer AWidth, Integer ABits) { return ((Int64(AWidth) * ABits + 31) / 32) * 4; }

constexpr int ScalerBicubic = 4;
// Room past a picture for the blocks the scaler writes beyond a row's end
// (up to 64 pixels of 4 bytes).
constexpr size_t ScalerOverrun = 256;

}  // namespace

QV_CLASS_IMPL(TFormatConverter, TObject)

TFormatConverter::TFormatConverter() : FBitmap(new TBitmap) {
  FBitmap->Canvas()->Brush()->SetStyle(bsClear);
  // Reset uses FBitmap and looks up FBMPPixFmt without a null test, so the bitmap must exist and
  // the field's initial value must be a format in the table.
  Reset();
}

TFormatConverter::~TFormatConverter() {
  delete FBitmap;
  // The buffer comes from std::aligned_alloc, so it goes back through std::free. The contexts
  // below may be null, which sws_freeContext accepts.
  std::free(FRGBBuffer);
  if (FFAPI::sws_freeContext) {
    FFAPI::sws_freeContext(FtoRGB_convert_ctx);
    FFAPI::sws_freeContext(FfromRGB_convert_ctx);
  }
}

Integer TFormatConverter::BitsPixel() const { return FBitsPixel; }

// Chooses the format by its BitsSet, so after setting 15 the property reads back 16. A number not
// in the table throws and changes nothing.
void TFormatConverter::SetBitsPixel(Integer AValue) {
  for (const TBitmapFormat& f : BitmapFormats)
    if (f.BitsSet == AValue) {
      SetBMPPixFmt(f.Format);
      return;
    }
  throw Exception(Format(u"Invalid BitsPixel %d", {AValue}));
}

void TFormatConverter::SetBMPPixFmt(TBMPPixelFormat AValue) {
  if (!FormatOf(AValue)) throw Exception(Format(u"Invalid PixelFormat %d", {static_cast<Integer>(AValue)}));
  // Setting the same format again returns early and keeps the current picture; a real change drops
  // it through Reset. The test above it guarantees that Reset finds the format.
  if (AValue == FBMPPixFmt) return;
  FBMPPixFmt = AValue;
  Reset();
}

// Brings the derived fields into line with FBMPPixFmt and forgets the RGB picture, whose layout no
// longer fits. The buffer and its size stay for reuse, so PictureToRGB must run again before the
// picture is used.
void TFormatConverter::Reset() {
  const TBitmapFormat* f = FormatOf(FBMPPixFmt);
  FDIB = TDIBInfo();
  FRGBPicture = TAVPicture();
  FRGBPictureRef = nullptr;
  FBitsPixel = f->BitsRead;
  FAVPixFmt = f->PixFmt;
  FBitmap->SetPixelFormat(FBMPPixFmt);
}

namespace {
// The bytes of one scan line of the bitmap as the framework lays it out.
size_t BitmapRowBytes(TBitmap* ABitmap, Integer ABits) {
  // A bitmap with fewer than two lines has no distance to measure, so the row size is computed
  // instead.
  if (ABitmap->Height() < 2) return static_cast<size_t>(RowBytes(ABitmap->Width(), ABits));
  const auto* a = static_cast<const unsigned char*>(ABitmap->ScanLine(0));
  const auto* b = static_cast<const unsigned char*>(ABitmap->ScanLine(1));
  return static_cast<size_t>(a < b ? b - a : a - b);
}
}  // namespace

void TFormatConverter::RGBToBitmap() {
  Assert(FRGBPictureRef != nullptr, u"no RGB picture");
  const Integer rows = std::min(FDIB.bmHeight, FBitmap->Height());
  // Rows and bytes are both limited to the smaller side, since the bitmap may have been resized
  // since the conversion and its lines may be of another length than the picture's.
  const size_t bytes = std::min<size_t>(FRGBPictureRef->linesize[0], BitmapRowBytes(FBitmap, FBitsPixel));
  for (Integer y = 0; y < rows; ++y)
    std::memcpy(FBitmap->ScanLine(y), FRGBPictureRef->data[0] + static_cast<size_t>(y) * FRGBPictureRef->linesize[0],
                bytes);
}

// Carries what was drawn on the bitmap back into the RGB picture. If PictureToRGB took the
// caller's picture as it was, this writes into the caller's own memory.
void TFormatConverter::BitmapToRGB() {
  Assert(FRGBPictureRef != nullptr, u"no RGB picture");
  const Integer rows = std::min(FDIB.bmHeight, FBitmap->Height());
  const size_t bytes = std::min<size_t>(FRGBPictureRef->linesize[0], BitmapRowBytes(FBitmap, FBitsPixel));
  for (Integer y = 0; y < rows; ++y)
    std::memcpy(FRGBPictureRef->data[0] + static_cast<size_t>(y) * FRGBPictureRef->linesize[0], FBitmap->ScanLine(y),
                bytes);
}

// Makes APicture available as RGB, and on the bitmap if AToBitmap is set. On failure it returns
// False with FLastErrMsg set and no current picture.
bool TFormatConverter::PictureToRGB(const TAVPicture* APicture, Integer APixFmt, bool AToBitmap, Integer AHeight,
                                    Integer AWidth) {
  const Int64 rowBytes = RowBytes(AWidth, FBitsPixel);
  // A picture larger than the buffer's and the line sizes' counts can hold
  // would be scaled past the end of a buffer sized by a wrapped count.
  if (rowBytes * AHeight > MaxInt) {
    FRGBPictureRef = nullptr;
    FLastErrMsg = u"Out of memory";
    return false;
  }
  // The bitmap follows the picture's size even when nothing is copied to it.
  if (FBitmap->Width() != AWidth || FBitmap->Height() != AHeight) FBitmap->SetSize(AWidth, AHeight);
  const TAVPicture* rgb;
  // A picture that already has the right format, even sides and exactly this row length is used in
  // place. Just its address is kept, so the caller must keep it alive while the converter's RGB
  // picture is in use.
  if (APixFmt == FAVPixFmt && AWidth % 2 == 0 && AHeight % 2 == 0 && APicture->linesize[0] == rowBytes) {
    rgb = APicture;
  } else {
    const Integer size = static_cast<Integer>(rowBytes * AHeight);
    // The buffer grows and does not shrink, so frames of one size share an allocation. The size
    // requested is rounded to the multiple of 64 that aligned_alloc wants: 1000 bytes plus 256 of
    // room become 1280.
    if (size > FRGBBufSize) {
      std::free(FRGBBuffer);
      // The scaler wants the buffer on a 64-byte boundary for its fast
      // paths, which write whole blocks of pixels past the end of a row:
      // a row's overrun lands in the next row before that one is written,
      // and the last row's in room kept for it.
      FRGBBuffer = static_cast<unsigned char*>(
          std::aligned_alloc(64, (static_cast<size_t>(size) + ScalerOverrun + 63) / 64 * 64));
      // Records the picture bytes without the extra room; after a failure 0 makes the next call
      // allocate again.
      FRGBBufSize = FRGBBuffer ? size : 0;
      if (!FRGBBuffer) {
        FRGBPictureRef = nullptr;
        FLastErrMsg = u"Out of memory";
        return false;
      }
    }
    FRGBPicture = TAVPicture();
    FRGBPicture.data[0] = FRGBBuffer;
    FRGBPicture.linesize[0] = static_cast<int>(rowBytes);
    // The context is reused while sizes and formats stay the same and is replaced otherwise.
    // Source and target have equal sizes, so this converts the format without scaling.
    FtoRGB_convert_ctx = FFAPI::sws_getCachedContext(
        FtoRGB_convert_ctx, AWidth, AHeight, static_cast<AVPixelFormat>(APixFmt), AWidth, AHeight,
        static_cast<AVPixelFormat>(FAVPixFmt), ScalerBicubic, nullptr, nullptr, nullptr);
    if (!FtoRGB_convert_ctx) {
      FRGBPictureRef = nullptr;
      FLastErrMsg = u"Cannot initialize the toRGB conversion context";
      return false;
    }
    FFAPI::sws_scale(FtoRGB_convert_ctx, APicture->data, APicture->linesize, 0, AHeight, FRGBPicture.data,
                     FRGBPicture.linesize);
    rgb = &FRGBPicture;
  }
  FRGBPictureRef = rgb;
  // Describes the RGB memory, which is either FRGBBuffer or the caller's picture; bmBits is valid
  // just as long as that memory.
  FDIB = TDIBInfo();
  FDIB.bmWidth = AWidth;
  FDIB.bmHeight = AHeight;
  FDIB.bmWidthBytes = rgb->linesize[0];
  FDIB.bmPlanes = 1;
  FDIB.bmBitsPixel = static_cast<Word>(FBitsPixel);
  FDIB.bmBits = rgb->data[0];
  // Comes last, as RGBToBitmap reads both FRGBPictureRef and FDIB.
  if (AToBitmap) RGBToBitmap();
  return true;
}

// Converts the current RGB picture into APicture, whose planes must already have room for it.
// AWidth and AHeight must be those given to PictureToRGB, as they are not compared with it.
// Changes drawn on the bitmap are included only if BitmapToRGB was called before.
bool TFormatConverter::RGBToPicture(TAVPicture* APicture, Integer APixFmt, Integer AHeight, Integer AWidth) {
  Assert(FRGBPictureRef != nullptr, u"no RGB picture");
  FfromRGB_convert_ctx = FFAPI::sws_getCachedContext(
      FfromRGB_convert_ctx, AWidth, AHeight, static_cast<AVPixelFormat>(FAVPixFmt), AWidth, AHeight,
      static_cast<AVPixelFormat>(APixFmt), ScalerBicubic, nullptr, nullptr, nullptr);
  if (!FfromRGB_convert_ctx) {
    FLastErrMsg = u"Cannot initialize the fromRGB conversion context";
    return false;
  }
  FFAPI::sws_scale(FfromRGB_convert_ctx, FRGBPictureRef->data, FRGBPictureRef->linesize, 0, AHeight, APicture->data,
                   APicture->linesize);
  return true;
}
