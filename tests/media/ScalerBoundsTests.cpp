#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFAPI.h"
#include "media/FFEncoder.h"
#include "media/FFmpeg.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

// Where AddressSanitizer keeps a heap block: the block that holds an address.
extern "C" const char* __asan_locate_address(void* addr, char* name, size_t name_size, void** region_address,
                                             size_t* region_size) __attribute__((weak));

namespace {

// The scaler's writes land in uninstrumented code, which the sanitizer does
// not check. So while a guard is installed, every call of the scaler's
// entry point writes into copies of the destination's heap blocks, each
// laid so that it ends where an inaccessible page starts: a write past a
// block stops the program at the write. The copies go back into the blocks
// afterwards. Without the sanitizer the blocks' ends are unknown and the
// calls pass through; glibc's checks (below) watch the heap then.
class TScalerGuard {
 public:
  TScalerGuard() : FSaved(FFAPI::sws_scale) {
    Real = FFAPI::sws_scale;
    Calls = Guarded = 0;
    FFAPI::sws_scale = &Scale;
  }
  ~TScalerGuard() { FFAPI::sws_scale = FSaved; }
  TScalerGuard(const TScalerGuard&) = delete;
  TScalerGuard& operator=(const TScalerGuard&) = delete;

  static inline decltype(FFAPI::sws_scale) Real = nullptr;
  static inline int Calls = 0;
  static inline int Guarded = 0;

 private:
  struct TBlock {
    uint8_t* Begin = nullptr;
    size_t Size = 0;
    uint8_t* Copy = nullptr;
    void* Map = nullptr;
    size_t MapSize = 0;
  };

  static int Scale(SwsContext* AContext, const uint8_t* const ASource[], const int ASourceStride[], int ASliceY,
                   int ASliceH, uint8_t* const ADest[], const int ADestStride[]) {
    ++Calls;
    std::vector<TBlock> blocks;
    uint8_t* dest[4] = {};
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (int p = 0; p < 4; ++p) {
      dest[p] = ADest[p];
      if (!ADest[p] || !__asan_locate_address) continue;
      TBlock* block = nullptr;
      for (TBlock& b : blocks)
        if (ADest[p] >= b.Begin && ADest[p] < b.Begin + b.Size) block = &b;
      if (!block) {
        void* at = nullptr;
        size_t size = 0;
        const char* kind = __asan_locate_address(ADest[p], nullptr, 0, &at, &size);
        if (!kind || std::strcmp(kind, "heap") != 0 || !at || !size) continue;
        TBlock b;
        b.Begin = static_cast<uint8_t*>(at);
        b.Size = size;
        b.MapSize = (size + page - 1) / page * page + page;
        b.Map = ::mmap(nullptr, b.MapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (b.Map == MAP_FAILED) continue;
        uint8_t* guard = static_cast<uint8_t*>(b.Map) + b.MapSize - page;
        ::mprotect(guard, page, PROT_NONE);
        b.Copy = guard - size;
        std::memcpy(b.Copy, b.Begin, size);
        blocks.push_back(b);
        block = &blocks.back();
      }
      dest[p] = block->Copy + (ADest[p] - block->Begin);
    }
    if (!blocks.empty()) ++Guarded;
    const int result = Real(AContext, ASource, ASourceStride, ASliceY, ASliceH, dest, ADestStride);
    for (TBlock& b : blocks) {
      std::memcpy(b.Begin, b.Copy, b.Size);
      ::munmap(b.Map, b.MapSize);
    }
    return result;
  }

  decltype(FFAPI::sws_scale) FSaved;
};

bool UnderAddressSanitizer() { return __asan_locate_address != nullptr; }

struct TScalerCase {
  Integer Width, Height;                // the source's frame
  Integer PreviewWidth, PreviewHeight;  // 0: the frame's size
  Integer Bits;                         // the hook bitmaps' depth
};

// Frame widths that are no multiple of 16 make the scaler's last block
// run past a row; 252 x 112 is the player panel's preview size.
const TScalerCase ScalerCases[] = {
    {8, 16, 0, 0, 24},    {24, 16, 0, 0, 24},       {40, 16, 0, 0, 24},       {200, 16, 0, 0, 24},
    {252, 112, 0, 0, 24}, {344, 16, 0, 0, 24},      {360, 16, 0, 0, 24},      {362, 16, 0, 0, 24},
    {426, 16, 0, 0, 24},  {642, 16, 0, 0, 24},      {1922, 16, 0, 0, 24},     {362, 16, 0, 0, 32},
    {426, 16, 0, 0, 16},  {252, 112, 252, 112, 24}, {640, 360, 252, 112, 24}, {200, 16, 252, 112, 32},
};

class ScalerBounds : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  void SetUp() override { LoadMediaLibraries(); }
  qvTest::TTempDir Temp;
};

// Each case converts a clip with a preview bitmap for every frame, and
// those at the frame's size with an output hook that draws through its
// bitmap too (whose picture the preview then shows): the scaler writes only
// into memory of the engine's own, and the bitmaps come at the asked size.
TEST_F(ScalerBounds, PreviewAndHookBitmapsOfEveryWidthStayInsideTheirBuffers) {
  TScalerGuard guard;
  for (const TScalerCase& c : ScalerCases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " preview " +
                 std::to_string(c.PreviewWidth) + "x" + std::to_string(c.PreviewHeight) + " " + std::to_string(c.Bits) +
                 " bits");
    const std::string base = Temp.Path().string() + "/w" + std::to_string(c.Width) + "_" +
                             std::to_string(c.PreviewWidth) + "_" + std::to_string(c.Bits);
    TClipSpec spec = TClipSpec::Tiny(0.3);
    spec.Width = c.Width;
    spec.Height = c.Height;
    spec.AudioCodec.clear();
    MakeClip(base + ".mkv", spec);
    TFFEncoder e;
    e.PreviewWidth = c.PreviewWidth;
    e.PreviewHeight = c.PreviewHeight;
    e.SetPreviewBitmap(true);
    int previews = 0, hooks = 0;
    const Integer previewWidth = c.PreviewWidth ? c.PreviewWidth : c.Width;
    const Integer previewHeight = c.PreviewHeight ? c.PreviewHeight : c.Height;
    e.OnPreviewBitmap = [&](TObject*, const TPreviewInfo& AInfo) {
      auto* bmp = static_cast<TBitmap*>(AInfo.Bitmap);
      ++previews;
      EXPECT_EQ(bmp->Width(), previewWidth);
      EXPECT_EQ(bmp->Height(), previewHeight);
    };
    e.OnVideoOutputHook = [&](TObject*, PHookInfo AInfo) {
      ++hooks;
      auto* bmp = static_cast<TBitmap*>(AInfo->Bitmap);
      EXPECT_EQ(bmp->Width(), c.Width);
      AInfo->Update = true;
    };
    const bool hooked = c.PreviewWidth == 0;
    ASSERT_EQ(e.AddTask(W(base + ".mkv")), 0) << S(e.LastErrMsg());
    const String options = String(hooked ? u"VideoOutputHook<CRLF>" : u"") + u"VideoHookBitsPixel=" +
                           W(std::to_string(c.Bits)) + u"<CRLF>vcodec=ffv1";
    ASSERT_TRUE(e.SetOutputFile(0, W(base + "-out.mkv"), options)) << S(e.LastErrMsg());
    e.GetFFmpegs(0)->PreviewInterval = 0;
    e.Start(0);
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(hooks, hooked ? 3 : 0);
    EXPECT_EQ(DecodeAll(base + "-out.mkv", 0).Pictures.size(), 3u);
  }
  EXPECT_GT(TScalerGuard::Calls, 0);
  if (UnderAddressSanitizer()) {
    EXPECT_EQ(TScalerGuard::Guarded, TScalerGuard::Calls);
  }
}

// The same cases once more in a process of their own whose heap glibc
// checks on every call (the checks need their library preloaded, which the
// sanitizer's own allocator does not allow; there the guard above watches).
TEST_F(ScalerBounds, TheWidthTableRunsCleanUnderGlibcsHeapChecks) {
  if (std::getenv("QV_SCALER_BOUNDS_CHILD")) GTEST_SKIP() << "the child itself";
  // The child runs the one test whole, whatever share of the program this
  // process runs.
  std::vector<std::string> env = {"QV_SCALER_BOUNDS_CHILD=1", "MALLOC_CHECK_=3", "MALLOC_PERTURB_=165",
                                  "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"};
  if (!UnderAddressSanitizer()) env.push_back("LD_PRELOAD=libc_malloc_debug.so.0");
  const TToolResult r = RunTool(
      {"/proc/self/exe", "--gtest_filter=ScalerBounds.PreviewAndHookBitmapsOfEveryWidthStayInsideTheirBuffers"}, env);
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("[  PASSED  ] 1 test"), std::string::npos) << r.Output;
}

}  // namespace
