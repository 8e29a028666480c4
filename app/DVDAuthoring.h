#pragma once
// Disc targets of the "DVD", "VCD" and "SVCD" profiles and the authoring of
// a DVD folder from a converted MPEG file by the outside program dvdauthor.
#include <vector>

#include "core/Types.h"

struct ListviewItemsInfo;

// What a disc variant of the "Video Size" row ("DVD(PAL 4:3)", ...) asks of
// the conversion.
struct TDiscTarget {
  String Target;            // "DVD", "VCD" or "SVCD"
  bool NTSC = false;        // else PAL
  String FrameSize;         // "720x576"
  String ScaleFilter;       // "scale=720:576"
  String FrameAspectRatio;  // "16:9" / "4:3" for DVD, else empty
};

struct TDVDAuthoringResult {
  bool Succeeded = false;
  // Why it failed, for the job's row: the program's own error lines (those
  // starting "ERR:") when it ran, in the window's message style.
  String ErrorText;
  // All the program wrote, banner and progress included, for the job's log.
  String Log;
};

// A folder of one authoring run alone: made by mkdtemp (mode 0700) in
// DVDAuthoring::AuthoringBase(), held open, and removed with what it holds
// when the object goes. Another user cannot plant a file or link in it, and
// two runs at once never share it.
class TAuthoringFolder {
 public:
  TAuthoringFolder();
  ~TAuthoringFolder();
  TAuthoringFolder(const TAuthoringFolder&) = delete;
  TAuthoringFolder& operator=(const TAuthoringFolder&) = delete;
  bool Made() const { return FHandle >= 0; }
  // With a trailing "/"; empty when it could not be made.
  const String& Path() const { return FPath; }
  int Handle() const { return FHandle; }

 private:
  String FPath;
  int FHandle = -1;
};

namespace DVDAuthoring {

// The target of a disc job from its "Output" cell and its variant; false
// when the cell names no disc target or a DVD variant is unknown.
bool DiscTargetOf(const String& outputCell, const String& variant, TDiscTarget& target);

// Where the private folders of authoring runs are made: $XDG_RUNTIME_DIR
// when it is set, else the temporary folder; with a trailing "/".
String AuthoringBase();

// Writes "makedvd.xml" (UTF-8, every path escaped) as a new file in the
// folder and returns its path; on an error, or a path that XML cannot
// carry, the folder alone.
String WriteDVDAuthorXML(const TAuthoringFolder& folder, const String& destination, const String& mpegFile);

// dvdauthor in the program's folder, else on PATH; empty when there is none.
String FindDVDAuthorProgram();

// Runs a program with an argument vector and waits for it, its output
// drained. False when it could not be started (errorText says why);
// exitCode and output (standard error after standard output) otherwise.
// `environment` holds NAME=VALUE entries for the program alone.
bool ExecuteAndWait(const String& program, const std::vector<String>& arguments, Integer& exitCode, String& output,
                    String& errorText, const std::vector<String>& environment = {});

// Builds the DVD folder `destination` from the MPEG file; videoFormat is
// "PAL" or "NTSC". Fails when dvdauthor is missing, cannot start, exits
// non-zero or leaves no VIDEO_TS/VIDEO_TS.IFO.
TDVDAuthoringResult RunDVDAuthoring(const String& destination, const String& mpegFile, const String& videoFormat);

// The authoring worker's body for a DVD job of the job table: its folder
// is the output name without extension, its MPEG the converted output and
// its norm that of the job's DVD variant.
TDVDAuthoringResult AuthorDVDJob(Integer jobIndex);
// The same for a copy of a job's record.
TDVDAuthoringResult AuthorDVDJob(const ListviewItemsInfo& job);

// dvdauthor cuts the names of the files it writes at 999 bytes: the
// longest DVD folder name it can author into, in bytes as the system
// takes them.
constexpr Integer LongestDVDFolderName = 977;
// Why the DVD folder of this MPEG file (a DVD job's output) cannot be
// authored, said before the conversion; empty when it can.
String DVDFolderRefusal(const String& mpegFile);

// The lines of dvdauthor's output that start "ERR:", joined by "\n\r".
String ErrorLines(const String& output);

// The end of an authoring run: the intermediate MPEG is deleted only when
// the DVD folder was built, so a failure never loses the converted video.
// Returns the job's end word, "Success" or "Fail".
String FinishDVDAuthoring(const TDVDAuthoringResult& result, const String& mpegFile);

}  // namespace DVDAuthoring
