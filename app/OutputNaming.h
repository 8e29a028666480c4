#pragma once
// Output names of new jobs: from the source name, the output folder and the
// profile's extension, unique among the jobs and, unless overwriting is
// allowed, among the files on disk.
#include <string>
#include <vector>

#include "core/Types.h"

namespace qvApp {
struct TConverterSettings;
}

namespace OutputNaming {

// True when the file system that holds the path (or would hold it: its
// nearest existing folder) compares names without regard to case: a FAT or
// exFAT memory card, an NTFS or SMB volume, a case-folding folder.
bool FoldsCase(const String& path);
// Tests stand in for such a target; nil restores the real probe.
void SetFoldsCaseProbe(bool (*probe)(const String& path));
// The two names are one file on their target: equal, or differing only in
// case where the target folds case.
bool SameOutputName(const String& a, const String& b);

// True when a job record (any of the 101, stale ones too) holds the name as
// its output file, compared whole as the target compares names.
bool IsOutputNameUsed(const String& name);

// True when a job record (stale ones too) reads the file: its source or one
// of its join sources, by name or as another name of the same file.
bool IsJobSource(const String& name);

// The thumbnail a job writes beside its output (see TProfileTraits):
// the output's name with the extension ".THM".
String ThumbnailName(const String& output);

// file name "…/clip.mp4", extension ".mp4", word "new" -> "…/clip_new.mp4",
// else "…/clip_new_1.mp4", "…/clip_new_2.mp4", ... Leave to overwrite
// covers files on disk, not the outputs of the jobs in the list (`listed`):
// two of those never share a name (nor, so, a thumbnail) as the target
// compares names. With `thumbnail`, a name whose thumbnail
// would land on a file or folder counts as taken too, unless overwriting is
// allowed; on a file that a job reads, always.
String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const qvApp::TConverterSettings& settings, const std::vector<String>& listed = {},
                          bool thumbnail = false);
String GenerateOutputFile(const String& fileName, const String& extension, const String& word,
                          const std::vector<String>& listed = {}, bool thumbnail = false);

// The name a queued job writes when it starts. The name was free when the
// job was queued, but a file may have appeared there since (another program,
// an earlier job of the batch): unless overwriting is allowed, such a name
// gives way to the next free one of its series (clip_new.mp4 ->
// clip_new_1.mp4, clip_new_3.mp4 -> clip_new_4.mp4). A name counts as taken
// when a file, folder or link (dangling or not) is there or another job record than jobIndex holds
// it; for a DVD job also when its folder (the name without its extension)
// holds anything; for a job that writes a thumbnail also when its thumbnail
// name is a file or folder. A file that a job reads is taken even when
// overwriting is allowed, as output and as thumbnail.
String NameFreeAtStart(const String& queued, Integer jobIndex, bool dvdFolder,
                       const qvApp::TConverterSettings& settings, bool thumbnail = false);

// NameFreeAtStart's name taken in one step: created there as a new, empty
// file, which fails when anything is there already (another program or
// another instance of this one may take the same name at the same moment);
// on that failure the next free name is tried. `handle` gets the created
// file, open for reading and writing, for the writer to write through; -1
// when overwriting is allowed (the name is then not taken) or the file
// cannot be created (the writer then meets the cause).
String ClaimOutputName(const String& queued, Integer jobIndex, bool dvdFolder,
                       const qvApp::TConverterSettings& settings, bool thumbnail, int& handle);

// Gives a name taken by ClaimOutputName back when nothing was written
// through its handle: the empty file is removed (only that file, not one
// put at the name since). The handle is closed and becomes -1.
void ReleaseOutputClaim(const String& name, int& handle);

// Creates a file of a job with these bytes: as a new file, never replacing
// one, unless overwriting is allowed. False with errno set (EEXIST when a
// file, folder or link is there); a half-written file is removed.
bool WriteNewFile(const String& name, const std::string& bytes, bool overwrite);

// The folder of an image job's numbered frames: wanted, or, unless
// overwriting is allowed and when a file or a folder holding anything is
// there, wanted_1, wanted_2, ... so that no picture of the user is replaced.
String FrameFolderFreeAtStart(const String& wanted, const qvApp::TConverterSettings& settings);

// FrameFolderFreeAtStart's folder taken in one step: made there (with its
// missing parents), which fails when anything is there; on that failure
// the next free one. With leave to overwrite the folder is made when
// missing and taken as it is. False when no folder could be made; `folder`
// then names the one tried.
bool ClaimFrameFolder(const String& wanted, const qvApp::TConverterSettings& settings, String& folder);

// True when the name is an existing file, a link (dangling or not), or a
// folder that holds anything.
bool HoldsUserData(const String& name);

// The folder that outputs of this source go into: the source's own folder
// when the folder text holds "(" and names no existing folder, else the
// folder text.
String OutputFolderFor(const String& source, const String& folderText);

// The output name of one source for a profile extension (without its dot);
// `listed` and `thumbnail` as for GenerateOutputFile.
String BuildOutputName(const String& source, const String& folderText, const String& extension,
                       const std::vector<String>& listed = {}, bool thumbnail = false);

}  // namespace OutputNaming
