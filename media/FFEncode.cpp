/*
 * Turns option text into the encoder's option records and gathers an output's codec, size, filter
 * and preset defaults into one name/value list. Both text parsers and CollectOutputDefaults go
 * through SplitOptionLines. Lines the parsers don't take are written back to ExtOptions in a form
 * that the same splitter can read again. The functions keep no state between calls.
 */
#include "media/FFEncode.h"

#include "core/NumConv.h"
#include "core/Strings.h"

namespace FFEncode {

void InitInputOptions(TInputOptions& AOptions) { AOptions = TInputOptions(); }
void InitOutputOptions(TOutputOptions& AOptions) { AOptions = TOutputOptions(); }

std::vector<TOptionLine> SplitOptionLines(const String& AText) {
  String text = Trim(AText);
  String normal;
  normal.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      normal += u'\n';
      // A CR LF pair counts as one break; otherwise it would leave an empty line in between.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      normal += text[i];
    }
  }
  static const String crlf = u"<CRLF>";
  String rest;
  rest.reserve(normal.size());
  for (size_t i = 0; i < normal.size();) {
    // The match is case-sensitive, so "<crlf>" stays as ordinary text.
    if (normal.compare(i, crlf.size(), crlf) == 0) {
      rest += u'\n';
      i += crlf.size();
    } else {
      rest += normal[i++];
    }
  }
  std::vector<TOptionLine> lines;
  size_t pos = 0;
  // A break at the very end adds no entry, but an empty line in the middle gives one with an empty
  // name and value.
  while (pos < rest.size()) {
    size_t end = rest.find(u'\n', pos);
    if (end == String::npos) end = rest.size();
    const String line = rest.substr(pos, end - pos);
    pos = end + 1;
    // Only the first "=" cuts: "vf=scale=320:240" gives "vf" and "scale=320:240". A line without
    // one becomes a name with an empty value.
    const size_t eq = line.find(u'=');
    if (eq == String::npos)
      lines.push_back({line, String()});
    else
      lines.push_back({line.substr(0, eq), line.substr(eq + 1)});
  }
  return lines;
}

namespace {
void AppendLine(String& AExtOptions, const TOptionLine& ALine) {
  AExtOptions += ALine.Name + u"=" + ALine.Value + u"\n";
}
bool Same(const String& A, const char16_t* B) { return SameText(A, B); }
}  // namespace

TInputOptions InputOptionsFromText(const String& AText) {
  TInputOptions options;
  for (const TOptionLine& line : SplitOptionLines(AText)) {
    if (Same(line.Name, u"TimeStart"))
      options.TimeStart = StrToInt64Def(line.Value, FFUtils::NoTimestamp);
    else
      AppendLine(options.ExtOptions, line);
  }
  return options;
}

TOutputOptions OutputOptionsFromText(const String& AText) {
  TOutputOptions options;
  struct TSwitch {
    const char16_t* Name;
    bool TOutputOptions::*Field;
  };
  static const TSwitch switches[] = {
      {u"AudioHook", &TOutputOptions::AudioHook},
      {u"VideoInputHook", &TOutputOptions::VideoInputHook},
      {u"VideoOutputHook", &TOutputOptions::VideoOutputHook},
      {u"FrameInputHook", &TOutputOptions::FrameInputHook},
      {u"FrameOutputHook", &TOutputOptions::FrameOutputHook},
      {u"Join", &TOutputOptions::Join},
  };
  // When a key is repeated, the last line wins.
  for (const TOptionLine& line : SplitOptionLines(AText)) {
    bool taken = false;
    for (const TSwitch& s : switches)
      if (Same(line.Name, s.Name)) {
        // Anything but exactly "0" switches the flag on, even a bare "Join" or "Join=false".
        options.*s.Field = line.Value != u"0";
        taken = true;
        break;
      }
    if (taken) continue;
    if (Same(line.Name, u"VideoHookBitsPixel"))
      options.VideoHookBitsPixel = StrToIntDef(line.Value, 24);
    else if (Same(line.Name, u"TimeStart"))
      options.TimeStart = StrToInt64Def(line.Value, FFUtils::NoTimestamp);
    else if (Same(line.Name, u"TimeLength"))
      options.TimeLength = StrToInt64Def(line.Value, FFUtils::NoTimestamp);
    else
      AppendLine(options.ExtOptions, line);
  }
  return options;
}

// The comparison is exact, so callers pass the lower-case names that CollectOutputDefaults stores.
String ListValue(const std::vector<TOptionLine>& AList, const String& AName) {
  for (const TOptionLine& line : AList)
    if (line.Name == AName) return line.Value;
  return String();
}

std::vector<TOptionLine> CollectOutputDefaults(const TOutputOptions& AOptions) {
  std::vector<TOptionLine> list;
  const std::pair<const char16_t*, const String*> fields[] = {
      {u"def_acodec", &AOptions.AudioCodec},    {u"def_vcodec", &AOptions.VideoCodec},
      {u"def_scodec", &AOptions.SubtitleCodec}, {u"def_dcodec", &AOptions.DataCodec},
      {u"def_fpre", &AOptions.FilePreset},      {u"def_s", &AOptions.FrameSize},
      {u"def_vf", &AOptions.VideoFilters},
  };
  // Record fields go in first, so they take precedence over option lines in a "def_" lookup.
  for (const auto& f : fields)
    if (!f.second->empty()) list.push_back({f.first, *f.second});
  for (const TOptionLine& line : SplitOptionLines(AOptions.ExtOptions)) {
    String name = LowerCase(line.Name);
    if (line.Value.empty()) continue;
    if (name == u"vfilters") name = u"vf";
    if (name != u"acodec" && name != u"vcodec" && name != u"scodec" && name != u"dcodec" && name != u"s" &&
        name != u"vf")
      continue;
    const String def = u"def_" + name;
    bool known = false;
    for (const TOptionLine& e : list)
      if (e.Name == def) known = true;
    // With FrameSize "640x480", a line "s=320x240" adds only "s"; with FrameSize empty it also
    // adds "def_s". Later "s" lines leave "def_s" alone.
    if (!known) list.push_back({def, line.Value});
    // Repeated lines each keep their own entry, in text order, so that a caller can use them up
    // one at a time.
    list.push_back({name, line.Value});
  }
  return list;
}

}  // namespace FFEncode
