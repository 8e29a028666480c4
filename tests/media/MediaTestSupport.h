#pragma once
// Shared helpers of the media tests: the libraries loaded once, and a
// recorder of the logger's lines.

#include <mutex>
#include <vector>

#include "media/FFLog.h"

// Loads every library (once per process) and fails the test when it cannot.
void LoadMediaLibraries();

struct TLogLine {
  TLogLevel Level;
  Cardinal ThreadID;
  String Text;
};

// Records the logger's lines for the lifetime of the object and restores
// the logger's level and handler afterwards.
class TLogRecorder {
 public:
  TLogRecorder();
  ~TLogRecorder();
  std::vector<TLogLine> Lines();
  std::vector<String> Texts();
  void Clear();

 private:
  std::mutex FMutex;
  std::vector<TLogLine> FLines;
  TLogLevel FSavedLevel;
};
