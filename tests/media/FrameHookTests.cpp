#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "core/DynLib.h"
#include "core/Utf.h"
#include "media/FFUtils.h"
#include "media/FrameHook.h"

namespace {

struct TArgs {
  std::vector<std::string> Words;
  std::vector<char*> Argv;
  explicit TArgs(std::vector<std::string> words) : Words(std::move(words)) {
    for (auto& w : Words) Argv.push_back(w.data());
  }
  int Count() { return static_cast<int>(Argv.size()); }
};

int LiveInstances() {
  const HMODULE h = LoadLibrary(UTF8ToString(QV_TEST_FRAMEHOOK));
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(h, "LiveInstances"));
  const int n = fn();
  FreeLibrary(h);
  return n;
}

TEST(FrameHookTest, APlugInIsLoadedOnceAndEachHookIsChained) {
  TFrameHookEntry* first = nullptr;
  TFrameHookEntry* second = nullptr;
  TArgs add({QV_TEST_FRAMEHOOK, "add", "5"}), mul({QV_TEST_FRAMEHOOK, "mul", "2"});
  // Another test of the process may have loaded the plug-in already: what
  // counts is that the later hooks load it no more.
  ASSERT_EQ(FrameHook::AddHook(first, add.Count(), add.Argv.data()), 0);
  const Integer librariesAfterFirst = FrameHook::LoadedLibraryCount();
  ASSERT_EQ(FrameHook::AddHook(first, mul.Count(), mul.Argv.data()), 0);
  ASSERT_EQ(FrameHook::AddHook(second, add.Count(), add.Argv.data()), 0);
  EXPECT_EQ(FrameHook::LoadedLibraryCount(), librariesAfterFirst);
  EXPECT_EQ(LiveInstances(), 3);
  ASSERT_NE(first->next, nullptr);
  EXPECT_NE(first->ctx, first->next->ctx);

  unsigned char row[4] = {1, 2, 3, 4};
  TAVPicture pic;
  pic.data[0] = row;
  pic.linesize[0] = 4;
  FrameHook::ProcessHooks(first, &pic, 0, 0, 4, 1);
  // add first, then multiply: (x + 5) * 2
  EXPECT_EQ(std::vector<unsigned char>(row, row + 4), (std::vector<unsigned char>{12, 14, 16, 18}));

  FrameHook::ReleaseHooks(first);
  EXPECT_EQ(first, nullptr);
  FrameHook::ReleaseHooks(second);
  EXPECT_EQ(LiveInstances(), 0);
  FrameHook::ReleaseHooks(first);  // an empty chain is left alone
}

// A plug-in in a folder of its own finds the libraries it depends on beside
// it, without a run path of its own.
TEST(FrameHookTest, APlugInFindsTheLibrariesBesideIt) {
  TFrameHookEntry* chain = nullptr;
  TArgs dep({QV_TEST_FRAMEHOOK_DEP});
  ASSERT_EQ(FrameHook::AddHook(chain, dep.Count(), dep.Argv.data()), 0) << StringToUTF8(LastLibraryError());
  unsigned char row[2] = {1, 2};
  TAVPicture pic;
  pic.data[0] = row;
  pic.linesize[0] = 2;
  FrameHook::ProcessHooks(chain, &pic, 0, 0, 2, 1);
  EXPECT_EQ(std::vector<unsigned char>(row, row + 2), (std::vector<unsigned char>{8, 9}));
  FrameHook::ReleaseHooks(chain);
}

TEST(FrameHookTest, FailuresGiveTheirCodesAndLogLines) {
  TLogRecorder rec;
  TFrameHookEntry* chain = nullptr;
  EXPECT_EQ(FrameHook::AddHook(chain, 0, nullptr), -2);

  TArgs missing({"/nonexistent/libhook.so"});
  EXPECT_EQ(FrameHook::AddHook(chain, missing.Count(), missing.Argv.data()), -1);
  EXPECT_EQ(rec.Last().Level, llError);

  TArgs badArgs({QV_TEST_FRAMEHOOK, "add"});
  EXPECT_EQ(FrameHook::AddHook(chain, badArgs.Count(), badArgs.Argv.data()), -22);
  EXPECT_EQ(rec.Last().Text, u"Failed to Configure " + UTF8ToString(QV_TEST_FRAMEHOOK));

  // A library that exports no Process is no plug-in, whatever else it has.
  TArgs noProcess({QV_TEST_HOOKDEP});
  EXPECT_EQ(FrameHook::AddHook(chain, noProcess.Count(), noProcess.Argv.data()), -2);
  EXPECT_EQ(rec.Last().Text, u"Failed to find Process entrypoint in " + UTF8ToString(QV_TEST_HOOKDEP));

  TArgs noConfArgs({QV_TEST_FRAMEHOOK_NOCONF, "x"});
  EXPECT_EQ(FrameHook::AddHook(chain, noConfArgs.Count(), noConfArgs.Argv.data()), -2);
  EXPECT_EQ(rec.Last().Text, u"Failed to find Configure entrypoint in " + UTF8ToString(QV_TEST_FRAMEHOOK_NOCONF));
  EXPECT_EQ(chain, nullptr);

  // Without Configure, the file name alone is enough: the hook runs with no context.
  TArgs noConf({QV_TEST_FRAMEHOOK_NOCONF});
  ASSERT_EQ(FrameHook::AddHook(chain, noConf.Count(), noConf.Argv.data()), 0);
  EXPECT_EQ(chain->ctx, nullptr);
  unsigned char row[2] = {1, 2};
  TAVPicture pic;
  pic.data[0] = row;
  FrameHook::ProcessHooks(chain, &pic, 0, 0, 2, 1);
  EXPECT_EQ(row[0], 0xEE);
  FrameHook::ReleaseHooks(chain);
}

}  // namespace
