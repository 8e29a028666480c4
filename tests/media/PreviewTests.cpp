#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "media/FFAPI.h"
#include "media/FFEncoder.h"
#include "media/FFPreview.h"
#include "media/MyUtils.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

class PreviewTest : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // progress reports and previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  void SetUp() override {
    LoadMediaLibraries();
    qvWm::ResetForTests();
    Application->Handle();
  }
  void TearDown() override {
    CheckSynchronize(0);
    Application->ProcessMessages();
    Application->OnMessage = nullptr;
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  // A converter holding a grey-ramp picture of the size.
  void Picture(TFormatConverter& AConverter, Integer AWidth, Integer AHeight) {
    std::vector<unsigned char> planes(AWidth * AHeight * 3 / 2, 128);
    for (Integer i = 0; i < AWidth * AHeight; ++i) planes[i] = static_cast<unsigned char>(i % AWidth * 255 / AWidth);
    TAVPicture p;
    p.data[0] = planes.data();
    p.data[1] = planes.data() + AWidth * AHeight;
    p.data[2] = p.data[1] + AWidth * AHeight / 4;
    p.linesize[0] = AWidth;
    p.linesize[1] = p.linesize[2] = AWidth / 2;
    ASSERT_TRUE(AConverter.PictureToRGB(&p, AV_PIX_FMT_YUV420P, true, AHeight, AWidth));
  }
};

TEST(PreviewCaption, ShowsTheFrameTime) {
  const struct {
    Int64 PTS;
    const char* Text;
  } cases[] = {{3723500000LL, "01:02:03.500"},
               {0, "00:00:00.000"},
               {999, "00:00:00.000"},
               {59999000, "00:00:59.999"},
               {FFUtils::NoTimestamp, "N/A"}};
  for (const auto& c : cases) EXPECT_EQ(S(FFPreview::FrameTimeText(c.PTS)), c.Text) << c.PTS;
}

TEST_F(PreviewTest, FirstFrameOpensACentredWindowOfThePictureSizeUntilTheUserClosesIt) {
  TFormatConverter conv;
  Picture(conv, 320, 180);
  TPreviewer p;
  EXPECT_EQ(p.Form(), nullptr);
  ASSERT_TRUE(p.PaintFrame(&conv, 1, 3723500000LL));
  TCustomForm* f = p.Form();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->ClientWidth(), 320);
  EXPECT_EQ(f->ClientHeight(), 180);
  EXPECT_NEAR(f->Left() + f->Width() / 2, Screen->Width() / 2, 1);
  EXPECT_NEAR(f->Top() + f->Height() / 2, Screen->Height() / 2, 1);
  EXPECT_EQ(S(f->Caption()), "01:02:03.500");
  EXPECT_EQ(f->FormStyle(), fsStayOnTop);
  // The bitmap holds the picture's left-to-right ramp.
  ASSERT_EQ(p.Bitmap(), conv.Bitmap());
  auto* row = static_cast<unsigned char*>(p.Bitmap()->ScanLine(10));
  EXPECT_LT(row[3 * 2] + 100, row[3 * 300]);

  f->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(p.PaintFrame(&conv, 2, 4000000));
  EXPECT_EQ(S(f->Caption()), "01:02:03.500");
}

TEST_F(PreviewTest, TheApplicationGetsItsMessageHandlerBack) {
  int seen = 0;
  Application->OnMessage = [&](MSG&, bool&) { ++seen; };
  {
    TFormatConverter conv;
    Picture(conv, 32, 24);
    TPreviewer p;
    ASSERT_TRUE(p.PaintFrame(&conv, 1, 0));
    PostMessage(Application->Handle(), WM_USER, 0, 0);
    Application->ProcessMessages();
    EXPECT_GT(seen, 0);  // passed on to the saved handler
  }
  ASSERT_TRUE(Assigned(Application->OnMessage));
  seen = 0;
  MSG m{};
  bool handled = false;
  Application->OnMessage(m, handled);
  EXPECT_EQ(seen, 1);
}

TEST_F(PreviewTest, AboutBoxNamesTheComponentAndItsVersion) {
  qvShell::SetDialogAnswers({qvShell::Answer(IDOK)});
  TFFEncoder e;
  e.ShowAbout();
  ASSERT_EQ(qvShell::Requests().size(), 1u);
  const qvShell::TDialogRequest& r = qvShell::Requests()[0];
  EXPECT_EQ(S(r.Caption), "About FFEncoder");
  EXPECT_EQ(r.Text, u"TFFEncoder - Version " + e.Version());
  EXPECT_EQ(r.Flags, UINT(MB_OK | MB_ICONINFORMATION));
  qvShell::ClearDialogScript();
}

TEST_F(PreviewTest, WaitingOnTheMainThreadKeepsTheApplicationsMessagesMoving) {
  std::atomic<int> seen{0};
  Application->OnMessage = [&](MSG& Msg, bool&) {
    if (Msg.message == WM_USER + 7) ++seen;
  };
  PostMessage(Application->Handle(), WM_USER + 7, 0, 0);
  TEvent done(true, false);
  std::atomic<int> seenBeforeEnd{-1};
  std::thread worker([&] {
    // Waits for the message (a wait that did not serve it would never see it).
    for (int i = 0; i < 2000 && seen == 0; ++i) Sleep(5);
    seenBeforeEnd = seen.load();
    done.SetEvent();
  });
  MyUtils::WaitServing(done);
  worker.join();
  EXPECT_EQ(seenBeforeEnd, 1);

  // One message at a time; a quit message is taken without dispatching.
  PostMessage(Application->Handle(), WM_USER + 7, 0, 0);
  PostQuitMessage(0);
  MSG m;
  ASSERT_TRUE(MyUtils::ProcessMessage(m));
  EXPECT_EQ(m.message, UINT(WM_USER + 7));
  ASSERT_TRUE(MyUtils::ProcessMessage(m));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_FALSE(MyUtils::ProcessMessage(m));
}

TEST_F(PreviewTest, SwitchingPreviewOnAndOffWhileATaskRunsNeverHangs) {
  qvTest::TTempDir temp;
  const std::string in = temp.Path().string() + "/in.mkv";
  TClipSpec spec;
  spec.Width = 64;
  spec.Height = 48;
  spec.Seconds = 1.5;
  MakeClip(in, spec);
  TFFEncoder e;
  e.SetPreview(true);
  std::atomic<bool> done{false};
  bool finished = false;
  e.OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) {
    if (AInfo.TaskIndex == 0) finished = AInfo.Finished;
    if (AInfo.TaskIndex == -1) done = true;
  };
  ASSERT_EQ(e.AddTask(W(in), u"re"), 0) << S(e.LastErrMsg());
  ASSERT_TRUE(e.SetOutputFile(0, W(temp.Path().string() + "/out.avi"))) << S(e.LastErrMsg());
  e.GetFFmpegs(0)->PreviewInterval = 0;
  e.Start(1);
  // The preview stays on until its window has come: a frame encoded while it
  // is off draws none, and one switched off right after the first drawing
  // takes the window away at once, so switching from the start would make
  // the window's coming depend on the pace of the conversion. While it is on,
  // every frame waits for the main thread to draw it, so the first one brings
  // the window before the run can end. The window is counted after each
  // serving of the conversion's calls, where it is drawn.
  bool shown = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; !done; ++i) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run hangs";
    if (shown) e.SetPreview(i % 8 < 5);
    Application->ProcessMessages();
    shown = shown || Screen->CustomFormCount() > 0;
    CheckSynchronize(3);
    shown = shown || Screen->CustomFormCount() > 0;
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(shown);
  e.ClearTasks();
  EXPECT_EQ(Screen->CustomFormCount(), 0);
}

}  // namespace

namespace {

TEST(FormatConverterBitmap, AYuvPictureFillsThe24BitBitmapRowByRow) {
  LoadMediaLibraries();
  // Luma rising along the rows, neutral chroma: every row is one grey.
  const Integer w = 40, h = 30;
  std::vector<unsigned char> planes(w * h * 3 / 2, 128);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) planes[y * w + x] = static_cast<unsigned char>(16 + y * 7);
  TAVPicture p;
  p.data[0] = planes.data();
  p.data[1] = planes.data() + w * h;
  p.data[2] = p.data[1] + w * h / 4;
  p.linesize[0] = w;
  p.linesize[1] = p.linesize[2] = w / 2;
  TFormatConverter conv;
  ASSERT_TRUE(conv.PictureToRGB(&p, AV_PIX_FMT_YUV420P, true, h, w));
  TBitmap* bmp = conv.Bitmap();
  ASSERT_EQ(bmp->Width(), w);
  ASSERT_EQ(bmp->Height(), h);
  EXPECT_EQ(bmp->PixelFormat(), pf24bit);
  EXPECT_EQ(conv.DIB()->bmWidthBytes, 120);
  for (Integer y : {0, 10, 29}) {
    const auto* row = static_cast<const unsigned char*>(bmp->ScanLine(y));
    const unsigned char* rgb = conv.RGBPictureRef()->data[0] + y * conv.RGBPictureRef()->linesize[0];
    EXPECT_EQ(std::vector<unsigned char>(row, row + w * 3), std::vector<unsigned char>(rgb, rgb + w * 3)) << y;
    EXPECT_NEAR(row[0], (16 + y * 7 - 16) * 255 / 219, 3) << y;
    EXPECT_EQ(row[0], row[3 * (w - 1) + 2]) << y;
  }
  // A change made in the bitmap goes back into the RGB picture.
  static_cast<unsigned char*>(bmp->ScanLine(5))[0] = 1;
  conv.BitmapToRGB();
  EXPECT_EQ(conv.RGBPictureRef()->data[0][5 * conv.RGBPictureRef()->linesize[0]], 1);
}

}  // namespace
