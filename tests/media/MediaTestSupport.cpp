#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include "core/Utf.h"
#include "media/FFLoad.h"

void LoadMediaLibraries() {
  TFFLoader* loader = FFLoad::Loader();
  if (loader->Loaded(AllLibraries)) return;
  ASSERT_TRUE(loader->Load(AllLibraries)) << StringToUTF8(loader->LastErrMsg());
}

TLogRecorder::TLogRecorder() {
  TFFLogger* logger = FFLog::FFLogger();
  FSavedLevel = logger->LogLevel();
  logger->SetTriggerEventInMainThread(false);
  logger->SetOnLog([this](TObject*, Cardinal thread, TLogLevel level, const String& text) {
    std::lock_guard<std::mutex> guard(FMutex);
    FLines.push_back({level, thread, text});
  });
}

TLogRecorder::~TLogRecorder() {
  TFFLogger* logger = FFLog::FFLogger();
  logger->SetOnLog(nullptr);
  logger->SetTriggerEventInMainThread(true);
  logger->SetLogLevel(FSavedLevel);
}

std::vector<TLogLine> TLogRecorder::Lines() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FLines;
}

std::vector<String> TLogRecorder::Texts() {
  std::vector<String> result;
  for (const TLogLine& line : Lines()) result.push_back(line.Text);
  return result;
}

void TLogRecorder::Clear() {
  std::lock_guard<std::mutex> guard(FMutex);
  FLines.clear();
}
