#pragma once
// Child programs, started from an argument vector (never through a shell).
// Their standard output and error are piped and always drained, so a child
// that writes a lot never blocks on a full pipe; what they wrote is kept, up
// to OutputLimit bytes per stream.

#include <memory>
#include <string>
#include <vector>

#include "core/SyncObjs.h"

class TProcess : public TObject {
  QV_CLASS(TProcess, TObject)
 public:
  // Bytes kept of each output stream; more is read and dropped.
  static constexpr size_t OutputLimit = 16u << 20;

  TProcess();
  // Does not end a child that still runs: it goes on and is reaped unseen.
  ~TProcess() override;

  // The program's path, or a bare name looked up on PATH; the arguments
  // follow the program name in the child's argument vector.
  void SetProgram(const String& program) { FProgram = program; }
  const String& Program() const { return FProgram; }
  std::vector<String>& Arguments() { return FArguments; }
  // The child's current folder; empty keeps this process's.
  void SetCurrentDirectory(const String& folder) { FCurrentDirectory = folder; }
  // NAME=VALUE entries the child gets on top of this process's environment,
  // each replacing a variable of that name; this process's own is left as
  // it is.
  std::vector<String>& Environment() { return FEnvironment; }
  // Accepted for callers that ask for a hidden window; a child has none here.
  void SetHideWindow(bool value) { FHideWindow = value; }
  bool HideWindow() const { return FHideWindow; }

  // Starts the child with this process's environment (and Environment()'s
  // entries) and standard input.
  // False when it could not be started (missing program, no permission,
  // bad folder), with ErrorCode and ErrorMessage telling why. Raises
  // EInvalidOperation when a child was started before.
  bool Start();
  // Waits for the child's end, at most timeoutMs; true when it has ended.
  bool WaitFor(Cardinal timeoutMs = INFINITE);
  bool Running() const;
  Integer ProcessID() const;
  // The exit status once ended: the program's exit code, or 128 plus the
  // signal that killed it; -1 before the end.
  Integer ExitCode() const;

  // What the child wrote so far (complete once WaitFor returned true).
  std::string Output() const;
  std::string ErrorOutput() const;

  // The errno of a failed Start and its text:
  // "Cannot start program \"<program>\": <system text>".
  Integer ErrorCode() const { return FErrorCode; }
  const String& ErrorMessage() const { return FErrorMessage; }

  struct TShared;

 private:
  String FProgram;
  std::vector<String> FArguments;
  std::vector<String> FEnvironment;
  String FCurrentDirectory;
  bool FHideWindow = false;
  Integer FErrorCode = 0;
  String FErrorMessage;
  std::shared_ptr<TShared> FShared;
};
