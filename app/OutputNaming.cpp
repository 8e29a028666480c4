#include "app/OutputNaming.h"

#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/Settings.h"
#include "core/Files.h"
#include "core/NumConv.h"

namespace OutputNaming {

bool IsOutputNameUsed(const String& name) {
  for (Integer i = 0; i < JobTableCount; ++i)
    if (JobTable::Job(i).OutputFile == name) return true;
  return false;
}

namespace {

bool Taken(const String& name, bool overwrite) {
  if (IsOutputNameUsed(name)) return true;
  // Without leave to overwrite, a file left by an earlier run is kept too.
  return !overwrite && (FileExists(name) || DirectoryExists(name));
}

}  // namespace

String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const TConverterSettings& settings) {
  const String suffix = settings.AddSuffix ? u"_" + word : String();
  const String base = ChangeFileExt(fileName, String());
  const String candidate = base + suffix + extension;
  if (settings.Overwrite || !Taken(candidate, settings.Overwrite)) return candidate;
  for (Integer n = 1;; ++n) {
    String next = base + suffix + u"_" + IntToStr(n) + extension;
    if (!Taken(next, settings.Overwrite)) return next;
  }
}

String GenerateOutputFile(const String& fileName, const String& extension, const String& word) {
  return GenerateOutputFile(fileName, extension, word, Settings::ConverterSettings());
}

String OutputFolderFor(const String& source, const String& folderText) {
  if (folderText.find(u'(') != String::npos) return ExtractFilePath(source);
  return IncludeTrailingPathDelimiter(folderText);
}

String BuildOutputName(const String& source, const String& folderText, const String& extension) {
  String name = ExtractFileName(source);
  size_t dot = name.find(u'.');
  if (dot != String::npos) name.resize(dot);
  return GenerateOutputFile(OutputFolderFor(source, folderText) + name + u"." + extension, u"." + extension, u"new");
}

String BuildOutputName(IProfileGrid& grid, const String& source, const String& folderText, const String& extension) {
  const String output = BuildOutputName(source, folderText, extension);
  grid.SetRowItems(grSourceFile, {source});
  grid.SetRowValue(grSourceFile, source);
  grid.SetRowItems(grOutputFile, {output});
  grid.SetRowValue(grOutputFile, output);
  return output;
}

}  // namespace OutputNaming
