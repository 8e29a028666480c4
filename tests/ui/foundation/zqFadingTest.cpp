#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqFading.h"
#include "ui/foundation/zqGDIPlusClasses.h"

namespace {

// Black when normal, white when hot: a frame's red value is its blend alpha.
class TButtonLook : public TObject, public IzqFadingObject {
 public:
  int Redraws = 0;
  bool Fades = true;
  bool CanFade() override { return Fades; }
  void RedrawFadingElement() override { ++Redraws; }
  void PrepareFadingImages(TcxBitmap*& AFadeOutImage, TcxBitmap*& AFadeInImage) override {
    AFadeOutImage = Solid(0xFF000000);
    AFadeInImage = Solid(0xFFFFFFFF);
  }
  static TcxBitmap32* Solid(Cardinal APixel) {
    auto* b = new TcxBitmap32(1, 1);
    b->SetBitmapColors({APixel});
    return b;
  }
};

int FrameValue(TzqFader& AFader, TObject* AObject) {
  TzqFadingElement* e;
  if (!AFader.Find(AObject, e) || !e->FadingWorkImage()) return -1;
  TRGBColors px;
  e->FadingWorkImage()->GetBitmapBits(px);
  return px.empty() ? -1 : int((px[0] >> 16) & 0xFF);
}

class zqFadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvClock::Drive(true);
    ASSERT_TRUE(zqGDIPlusAPI::EnsureGdiPlus(false));
    Fader.SetState(fasEnabled);
    ASSERT_TRUE(Fader.IsReady());
  }
  void TearDown() override {
    Fader.Clear();
    qvClock::Drive(false);
  }
  // One timer tick.
  static void Tick() {
    qvClock::Advance(10'000);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  TzqFader Fader;
};

TEST_F(zqFadingTest, FadeInAndFadeOutFrames) {
  TButtonLook button;
  Fader.FadeIn(&button);
  ASSERT_TRUE(Fader.Contains(&button));
  EXPECT_TRUE(Fader.TimerEnabled());
  EXPECT_EQ(FrameValue(Fader, &button), 0);  // starts on the normal look
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    Tick();
    frames.push_back(FrameValue(Fader, &button));
  }
  EXPECT_EQ(frames, (std::vector<int>{64, 128, 192, 255}));
  const int redraws = button.Redraws;
  Tick();  // finishes on the hot look
  EXPECT_FALSE(Fader.Contains(&button));
  EXPECT_EQ(button.Redraws, redraws + 1);
  EXPECT_FALSE(Fader.TimerEnabled());

  Fader.FadeOut(&button);
  EXPECT_EQ(FrameValue(Fader, &button), 255);
  frames.clear();
  for (int i = 0; i < 24; ++i) {
    Tick();
    if (i % 2 == 1)
      frames.push_back(FrameValue(Fader, &button));
    else
      EXPECT_EQ(FrameValue(Fader, &button), i == 0 ? 255 : frames.back()) << i;  // two ticks a frame
  }
  std::vector<int> expected;
  for (int k = 1; k <= 12; ++k) expected.push_back(255 - 21 * k);
  EXPECT_EQ(frames, expected);  // 234 ... 3
  Tick();
  Tick();
  EXPECT_FALSE(Fader.Contains(&button));
}

TEST_F(zqFadingTest, TurningBackKeepsTheProgress) {
  TButtonLook button;
  Fader.FadeIn(&button);
  Tick();
  Tick();
  Fader.FadeOut(&button);
  TzqFadingElement* e;
  ASSERT_TRUE(Fader.Find(&button, e));
  EXPECT_EQ(e->State(), fsFadeOut);
  EXPECT_EQ(e->Stage(), 7);  // round((1 - 2/5) * 12)
  Tick();
  Tick();
  EXPECT_EQ(FrameValue(Fader, &button), 255 - 21 * 8);
}

TEST_F(zqFadingTest, LimitRemovalAndRefusals) {
  struct Case {
    int set, stored;
  } cases[] = {{50, 20}, {-3, 0}, {5, 5}, {20, 20}};
  for (const Case& c : cases) {
    Fader.SetMaxAnimationCount(c.set);
    EXPECT_EQ(Fader.MaxAnimationCount(), c.stored) << c.set;
  }

  Fader.SetMaxAnimationCount(2);
  TButtonLook a, b, c;
  for (TButtonLook* x : {&a, &b, &c}) Fader.FadeIn(x);
  EXPECT_FALSE(Fader.Contains(&a));  // the oldest was finished
  EXPECT_TRUE(Fader.Contains(&b) && Fader.Contains(&c));
  EXPECT_EQ(Fader.List()->Count(), 2);

  const int redraws = b.Redraws;
  Fader.Remove(&b, true);  // destroying: nothing drawn
  EXPECT_FALSE(Fader.Contains(&b));
  EXPECT_EQ(b.Redraws, redraws);
  const int cRedraws = c.Redraws;
  Fader.Remove(&c);
  EXPECT_EQ(c.Redraws, cRedraws + 1);
  EXPECT_FALSE(Fader.TimerEnabled());

  Fader.SetMaxAnimationCount(0);  // every fade finishes at once
  Fader.FadeIn(&a);
  EXPECT_FALSE(Fader.Contains(&a));
  Fader.SetMaxAnimationCount(10);

  TButtonLook still;
  still.Fades = false;
  Fader.FadeIn(&still);
  EXPECT_FALSE(Fader.Contains(&still));
  Fader.Fade(&a, fsFadeIn, TButtonLook::Solid(0), new TcxBitmap32(0, 0));  // an empty image
  EXPECT_FALSE(Fader.Contains(&a));
  TObject plain;
  Fader.FadeIn(&plain);
  EXPECT_FALSE(Fader.Contains(&plain));
  Fader.SetState(fasDisabled);
  EXPECT_FALSE(Fader.IsReady());
  Fader.FadeIn(&a);
  EXPECT_FALSE(Fader.Contains(&a));
  TcxBitmap32 canvas(2, 2);
  EXPECT_FALSE(Fader.DrawFadeImage(&a, canvas.Canvas()->Handle(), {0, 0, 2, 2}));
}

// The redraw of the final frame may end every fade (a recalculated ribbon
// group does): the finishing fade is then gone, and so is the call that ends
// it, whose own end must not free it again; nor does a finishing fade that
// its redraw removes finish a second time.
TEST_F(zqFadingTest, TheFinalRedrawMayEndTheFades) {
  struct TLook : TButtonLook {
    // Runs once, at the next redraw.
    std::function<void()> OnRedraw;
    void RedrawFadingElement() override {
      TButtonLook::RedrawFadingElement();
      const std::function<void()> once = std::move(OnRedraw);
      OnRedraw = nullptr;
      if (once) once();
    }
  };
  const std::function<void(TzqFader&, TLook&)> endings[] = {
      [](TzqFader& F, TLook&) { F.Clear(); },
      [](TzqFader& F, TLook& L) { F.Remove(&L, true); },
      [](TzqFader& F, TLook& L) { F.Remove(&L); },
  };
  for (const auto& ending : endings) {
    TLook look, other;
    Fader.FadeIn(&other);
    Fader.FadeIn(&look);  // the newer: its tick comes first
    for (int i = 0; i < 4; ++i) Tick();
    int redraws = look.Redraws;
    look.OnRedraw = [&] { ending(Fader, look); };
    Tick();  // both finish; the look's final frame ends the fades
    EXPECT_FALSE(Fader.Contains(&look));
    EXPECT_FALSE(Fader.Contains(&other));
    EXPECT_EQ(look.Redraws, redraws + 1);
    EXPECT_EQ(Fader.List()->Count(), 0);
    EXPECT_FALSE(Fader.TimerEnabled());
    // Finished from outside, the same.
    Fader.FadeIn(&look);
    redraws = look.Redraws;
    look.OnRedraw = [&] { ending(Fader, look); };
    Fader.Remove(&look);
    EXPECT_FALSE(Fader.Contains(&look));
    EXPECT_EQ(look.Redraws, redraws + 1);
  }
  // A fade started by that redraw at the limit runs: the finishing one leaves.
  Fader.SetMaxAnimationCount(1);
  TLook look, next;
  Fader.FadeIn(&look);
  look.OnRedraw = [&] { Fader.FadeIn(&next); };
  Fader.Remove(&look);
  EXPECT_FALSE(Fader.Contains(&look));
  EXPECT_TRUE(Fader.Contains(&next));
  EXPECT_EQ(Fader.List()->Count(), 1);
  EXPECT_TRUE(Fader.TimerEnabled());
}

// A frame's redraw that ends an older fade moves the later fades down the
// list while the timer is going through it: each still counts one tick.
TEST_F(zqFadingTest, AFadeEndedByAnotherFramesRedrawLeavesTheOthersInStep) {
  struct TLook : TButtonLook {
    std::function<void()> OnRedraw;
    void RedrawFadingElement() override {
      TButtonLook::RedrawFadingElement();
      if (OnRedraw) std::exchange(OnRedraw, nullptr)();
    }
  };
  TLook a, b, c;
  for (TLook* x : {&a, &b, &c}) Fader.FadeIn(x);
  Tick();
  c.OnRedraw = [&] { Fader.Remove(&a, true); };
  Tick();
  EXPECT_FALSE(Fader.Contains(&a));
  EXPECT_EQ(FrameValue(Fader, &b), 128);
  EXPECT_EQ(FrameValue(Fader, &c), 128);
}

TEST_F(zqFadingTest, CurrentFrameIsDrawnIntoTheRectangle) {
  TButtonLook button;
  Fader.Fade(&button, fsFadeOut);
  TcxBitmap32 target(3, 3, true);
  EXPECT_TRUE(Fader.DrawFadeImage(&button, target.Canvas()->Handle(), {1, 1, 3, 3}));
  TRGBColors px;
  zqCore::ReadBitmapPixels(target.Handle(), px, true);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[4] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[8] & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
namespace {

// A look that chooses its own frames: counts and delays outside their
// bounds are brought back into them.
class TTunedLook : public TButtonLook, public IzqFadingParameters {
 public:
  std::vector<Integer> Offered;
  Integer InCount = 2, InDelay = 30, OutCount = 40, OutDelay = 5;
  void GetFadingParameters(Integer& AFadeInFrameCount, Integer& AFadeInFrameDelay, Integer& AFadeOutFrameCount,
                           Integer& AFadeOutFrameDelay) override {
    Offered = {AFadeInFrameCount, AFadeInFrameDelay, AFadeOutFrameCount, AFadeOutFrameDelay};
    AFadeInFrameCount = InCount;
    AFadeInFrameDelay = InDelay;
    AFadeOutFrameCount = OutCount;
    AFadeOutFrameDelay = OutDelay;
  }
};

TEST_F(zqFadingTest, AnElementMayChooseItsFramesWithinTheBounds) {
  TTunedLook look;
  Fader.FadeIn(&look);
  EXPECT_EQ(look.Offered, (std::vector<Integer>{4, 15, 12, 20})) << "the defaults are offered";
  // Two frames of 30 ms: three ticks each.
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    Tick();
    frames.push_back(FrameValue(Fader, &look));
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 128, 128, 128, 255}));
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_FALSE(Fader.Contains(&look));
  // 40 frames are 32 (steps of 256 div 32); a delay of 5 ms is the default 20 ms.
  Fader.FadeOut(&look);
  Tick();
  EXPECT_EQ(255, FrameValue(Fader, &look));
  Tick();
  EXPECT_EQ(255 - 8, FrameValue(Fader, &look));
  // No frames and a delay over 300 ms: the default 4 frames, and 300 ms of 30 ticks each.
  Fader.Clear();
  look.InCount = 0;
  look.InDelay = 1000;
  Fader.FadeIn(&look);
  for (int i = 0; i < 29; ++i) Tick();
  EXPECT_EQ(0, FrameValue(Fader, &look));
  Tick();
  EXPECT_EQ(64, FrameValue(Fader, &look));
}

// Nothing fades on a screen of 16 bits or less, nor while the system's menu
// animation (the default's guide) is off.
TEST_F(zqFadingTest, NothingFadesOnAShallowScreenOrWithoutMenuAnimation) {
  auto restore = ScopeExit([] { qvGdi::SetScreenBitsPerPixel(0); });
  struct Case {
    int Bits;
    bool Ready;
  };
  for (const Case& c : {Case{16, false}, Case{8, false}, Case{24, true}}) {
    SCOPED_TRACE(c.Bits);
    qvGdi::SetScreenBitsPerPixel(c.Bits);
    TButtonLook button;
    EXPECT_EQ(c.Ready, Fader.IsReady());
    Fader.FadeIn(&button);
    EXPECT_EQ(c.Ready, Fader.Contains(&button));
    TcxBitmap32 target(2, 2);
    EXPECT_EQ(c.Ready, Fader.DrawFadeImage(&button, target.Canvas()->Handle(), {0, 0, 2, 2}));
    Fader.Clear();
  }
  BOOL animate = TRUE;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animate, 0));
  Fader.SetState(fasDefault);
  EXPECT_EQ(bool(animate), Fader.Active());
  EXPECT_EQ(bool(animate), Fader.IsReady());
}

}  // namespace
