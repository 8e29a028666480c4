/*
 * Turns the engine's error text into a sentence the user can act on, and appends the outcome of a
 * job to a log file. Explain recognises a message by the file name it starts with and by known
 * phrases, and hands it back unchanged when nothing fits. LogJobEnd is independent of it and
 * writes one line of tab-separated fields to the file LogFileName names.
 */
#include "app/JobFailure.h"

#include <fstream>

#include "core/DateTime.h"
#include "core/Env.h"
#include "core/Files.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "media/DVDInput.h"

namespace JobFailure {
namespace {

bool Has(const String& AText, const char16_t* APart) { return AText.find(APart) != String::npos; }
// Searching backwards from position 0 tests only the head of the text and does not scan the rest.
bool StartsWith(const String& AText, const String& AHead) { return AText.rfind(AHead, 0) == 0; }

// The engine's file messages start with the name they are about.
bool About(const String& AMessage, const String& AName) { return !AName.empty() && StartsWith(AMessage, AName + u":"); }

// The phrases are matched literally and by case, here and in CannotWrite, so a message worded
// differently falls through to the raw text.
bool NotMediaData(const String& AMessage) {
  return Has(AMessage, u"Invalid data found when processing input") ||
         Has(AMessage, u"could not find codec parameters") || Has(AMessage, u"Demuxer not found") ||
         Has(AMessage, u"does not contain any stream");
}

bool CannotWrite(const String& AMessage) {
  return Has(AMessage, u"Permission denied") || Has(AMessage, u"Read-only file system") ||
         Has(AMessage, u"Operation not permitted") || Has(AMessage, u"No such file or directory") ||
         Has(AMessage, u"Not a directory");
}

// Tabs separate the log's fields and a line break ends an entry, so neither may remain inside a
// field.
String OneLine(const String& AText) {
  String s = AText;
  for (Char& c : s)
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  return Trim(s);
}

}  // namespace

String Explain(const String& AMessage, const std::vector<String>& ASources, const String& AOutput) {
  for (const String& source : ASources) {
    // A DVD input name is not a plain path, so the file tests below would wrongly report it
    // missing.
    if (source.empty() || DVDInput::IsDVDName(source)) continue;
    // A source that is gone also explains an empty message; the later cases need a message that
    // names the file.
    if (!FileExists(source) && !DirectoryExists(source) && (About(AMessage, source) || AMessage.empty()))
      return u"The source file \"" + source + u"\" is missing.";
    if (About(AMessage, source) && DirectoryExists(source))
      return u"The source \"" + source + u"\" is a folder, not a media file: choose a file in it.";
    if (About(AMessage, source) && NotMediaData(AMessage))
      return u"The file \"" + source + u"\" is not a media file this converter can read.";
  }
  if (About(AMessage, AOutput) && CannotWrite(AMessage))
    return u"The folder \"" + ExcludeTrailingPathDelimiter(ExtractFilePath(AOutput)) + u"\" cannot be written.";
  // The encoder's refusal follows the engine's general words on a line of
  // its own, and says more than they do.
  const size_t refusal = AMessage.rfind(u'\n');
  // Only the text after the last line break is kept, so "Error while opening encoder", a break and
  // "bad width" gives "bad width".
  if (StartsWith(AMessage, u"Error while opening encoder") && refusal != String::npos)
    return Trim(AMessage.substr(refusal + 1));
  return AMessage;
}

String LogFileName() {
  String state = GetEnvironmentVariable(u"XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored like an unset one. With HOME as "/home/user" the log is
  // then "/home/user/.local/state/quenvar/quenvar.log".
  if (state.empty() || state[0] != u'/') {
    String home = GetEnvironmentVariable(u"HOME");
    if (home.empty()) home = u"/";
    state = IncludeTrailingPathDelimiter(home) + u".local/state";
  }
  return IncludeTrailingPathDelimiter(state) + u"quenvar/quenvar.log";
}

// A folder or file that cannot be opened ends the call silently, so a job's end does not depend on
// its log. Earlier entries stay, since the file is opened for appending.
void LogJobEnd(const String& AOutcome, const String& ASource, const String& AOutput, const String& AMessage) {
  const String file = LogFileName();
  if (!ForceDirectories(ExtractFilePath(file))) return;
  const String line = FormatDateTime(u"yyyy-mm-dd hh:nn:ss", Now()) + u"\t" + OneLine(AOutcome) + u"\t" +
                      OneLine(ASource) + u"\t" + OneLine(AOutput) + u"\t" + OneLine(AMessage) + u"\n";
  std::ofstream out(qvFiles::SystemName(file), std::ios::binary | std::ios::app);
  if (!out) return;
  const std::string bytes = StringToUTF8(line);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace JobFailure
