#pragma once
// Output names of new jobs: from the source name, the output folder and the
// profile's extension, unique among the jobs and, unless overwriting is
// allowed, among the files on disk.
#include "core/Types.h"

class IProfileGrid;
namespace qvApp {
struct TConverterSettings;
}
using qvApp::TConverterSettings;

namespace OutputNaming {

// True when a job record (any of the 101, stale ones too) holds the name as
// its output file, compared whole and case significant.
bool IsOutputNameUsed(const String& name);

// file name "…/clip.mp4", extension ".mp4", word "new" -> "…/clip_new.mp4",
// else "…/clip_new_1.mp4", "…/clip_new_2.mp4", ...
String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const TConverterSettings& settings);
String GenerateOutputFile(const String& fileName, const String& extension, const String& word);

// The folder that outputs of this source go into: the source's own folder
// when the folder text holds "(", else the folder text.
String OutputFolderFor(const String& source, const String& folderText);

// The output name of one source for a profile extension (without its dot).
String BuildOutputName(const String& source, const String& folderText, const String& extension);
// The same, written into a dialog's grid: the source as the only item and
// value of "Source File", the output name into "Output File".
String BuildOutputName(IProfileGrid& grid, const String& source, const String& folderText, const String& extension);

}  // namespace OutputNaming
