// Image options changed while the program runs: every toolbar lays itself
// out again and repaints, as the saved pictures show.
#include <functional>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "core/Clock.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/ImageFiles.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/bars/zqBarToolbarControl.h"

namespace {

// Checks image-option changes in two ways: by comparing pictures of the form taken before and
// after a change, and by asking whether a bar's window has an update region pending. SetUp leaves
// one top-docked bar with an enabled and a disabled button, shown and painted. The picture tests
// take their pixels from Shot, which pumps messages first, and count the unequal ones with
// Differing. The update-region test must not pump between a change and its check, because painting
// would clear the region it looks for.
class ImageOptionsAtRunTime : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Drv = &qvHeadless::Driver();
    Form->SetBounds(40, 40, 420, 200);
    Manager = new TzqBarManager(Form);
    Manager->SetStyle(bmsFlat);
    // Two 16 x 16 glyphs: a red and a blue square on the transparent colour.
    Images = new TImageList(Form);
    Images->SetSize(16, 16);
    // TColor holds red in its low byte, so 0x0000C0 is the red and 0xC00000 the blue.
    for (TColor colour : {TColor(0x0000C0), TColor(0xC00000)}) {
      TBitmap glyph(16, 16);
      glyph.Canvas()->Brush()->SetColor(clFuchsia);
      glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
      glyph.Canvas()->Brush()->SetColor(colour);
      // Leaves a 2-pixel fuchsia border round a 12 x 12 square; AddMasked turns that border
      // transparent.
      glyph.Canvas()->FillRect(TRect{2, 2, 14, 14});
      Images->AddMasked(&glyph, clFuchsia);
    }
    Manager->SetImages(Images);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption(u"Tools");
    Bar->SetDockingStyle(dsTop);
    for (Integer i = 0; i < 2; ++i) {
      auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      button->SetCaption(i == 0 ? u"Open" : u"Save");
      button->SetImageIndex(i);
      Bar->ItemLinks()->Add(button);
      Buttons.push_back(button);
    }
    // The faded-image test needs exactly one disabled button, so that a change outside its
    // rectangle counts as a failure.
    Buttons[1]->SetEnabled(false);
    Bar->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
    // The layout made before the form showed leaves out the bar's
    // customizing mark until the next rebuild: start from a whole one.
    Bar->BarControl()->RepaintBar();
    Application->ProcessMessages();
  }

  // What the form shows, saved under the name and read back.
  std::vector<uint32_t> Shot(const std::string& AName) {
    Application->ProcessMessages();
    // Screen coordinates of the whole form, here {40, 40, 460, 240}: the first pixel of the
    // picture is the form's own top left corner.
    const TRect area{Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height()};
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, area, {Form->Handle()}, AName));
    const std::string bytes = qvTest::ReadFile(AName);
    Integer w = 0, h = 0;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(
        qvGdi::DecodePngPixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), w, h, pixels));
    return pixels;
  }
  // Compares position by position up to the shorter length, so a difference in size alone adds
  // nothing to the count.
  static size_t Differing(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(A.size(), B.size()); ++i) n += A[i] != B[i];
    return n;
  }
  TRect ItemRect(Integer AIndex) { return Bar->ItemLinks()->Items(AIndex)->ItemRect(); }

  THeadlessDriver* Drv = nullptr;
  TzqBarManager* Manager = nullptr;
  TImageList* Images = nullptr;
  TzqBar* Bar = nullptr;
  std::vector<TzqBarButton*> Buttons;
};

TEST_F(ImageOptionsAtRunTime, LargeIconsGrowEveryToolbarAndRepaintIt) {
  const std::vector<uint32_t> small = Shot("bars-image-options-small.png");
  // Read after Shot, whose message pump lets any pending layout finish first.
  const Integer smallHeight = Bar->BarControl()->Height();
  const TRect smallItem = ItemRect(0);
  Manager->SetLargeIcons(true);
  const std::vector<uint32_t> large = Shot("bars-image-options-large.png");
  EXPECT_EQ(32, Manager->ImageOptions()->GlyphSize());
  EXPECT_GT(Bar->BarControl()->Height(), smallHeight);
  EXPECT_GT(ItemRect(0).Height(), smallItem.Height());
  EXPECT_GT(Differing(small, large), 500u);
  // And back to what it was, pixel for pixel.
  Manager->SetLargeIcons(false);
  // No messages are pumped before this check: the setter itself must have restored the height.
  EXPECT_EQ(smallHeight, Bar->BarControl()->Height());
  EXPECT_EQ(0u, Differing(small, Shot("bars-image-options-small-again.png")));
}

TEST_F(ImageOptionsAtRunTime, FadedDisabledGlyphsRepaintTheDisabledButtonOnly) {
  const std::vector<uint32_t> embossed = Shot("bars-image-options-embossed.png");
  Manager->SetMakeDisabledImagesFaded(true);
  const std::vector<uint32_t> faded = Shot("bars-image-options-faded.png");
  EXPECT_GT(Differing(embossed, faded), 20u);
  // Only inside the disabled button.
  const Integer w = Form->Width();
  const TRect r = ItemRect(1);
  // The item's rectangle is in the bar's client coordinates; going through the screen and
  // subtracting the form's origin gives picture coordinates.
  const TPoint origin = Bar->BarControl()->ClientToScreen(TPoint{r.Left, r.Top});
  const TRect inside{origin.X - Form->Left(), origin.Y - Form->Top(), origin.X - Form->Left() + r.Width(),
                     origin.Y - Form->Top() + r.Height()};
  for (size_t i = 0; i < faded.size(); ++i)
    if (faded[i] != embossed[i]) {
      // Pixels lie row by row, one form width each: with a width of 420, index 850 is the point
      // (10, 2).
      const TPoint p{Integer(i % size_t(w)), Integer(i / size_t(w))};
      ASSERT_TRUE(p.X >= inside.Left && p.X < inside.Right && p.Y >= inside.Top && p.Y < inside.Bottom)
          << p.X << "," << p.Y;
    }
}

// The hook's lambda captures nothing, so it reports its manager here; null means it has not been
// called yet.
TzqBarManager* GToldCustomizingForm = nullptr;

TEST_F(ImageOptionsAtRunTime, EachImageOptionRepaintsEveryToolbarWindow) {
  TzqBar* second = Manager->Bars()->Add();
  second->SetCaption(u"More");
  second->SetDockingStyle(dsBottom);
  second->ItemLinks()->Add(Buttons[0]);
  second->SetVisible(true);
  zqBar::UpdateCustomizingFormOptions = [](TzqBarManager* AManager) { GToldCustomizingForm = AManager; };
  // LargeIcons must stay last: the changes add up, and GToldCustomizingForm is not cleared between
  // rounds, so an entry after it would still find the manager there.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"ImageListBkColor", [&] { Manager->ImageOptions()->SetImageListBkColor(clLime); }},
      {"MakeDisabledImagesFaded", [&] { Manager->SetMakeDisabledImagesFaded(true); }},
      {"UseLargeImagesForLargeIcons", [&] { Manager->ImageOptions()->SetUseLargeImagesForLargeIcons(true); }},
      {"UseLeftBottomPixelAsTransparent", [&] { Manager->ImageOptions()->SetUseLeftBottomPixelAsTransparent(false); }},
      {"LargeIcons", [&] { Manager->SetLargeIcons(true); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.first);
    // Paints whatever the previous round invalidated, so that an update region found after the
    // change comes from that change.
    Application->ProcessMessages();
    for (TzqBar* bar : {Bar, second}) ASSERT_FALSE(GetUpdateRect(bar->BarControl()->Handle(), nullptr, FALSE));
    change.second();
    for (TzqBar* bar : {Bar, second}) EXPECT_TRUE(GetUpdateRect(bar->BarControl()->Handle(), nullptr, FALSE));
    // Only the large-icons switch reaches the customization form.
    EXPECT_EQ(std::string(change.first) == "LargeIcons" ? Manager : nullptr, GToldCustomizingForm);
  }
  // The hook is global and would otherwise outlive this test.
  zqBar::UpdateCustomizingFormOptions = nullptr;
  GToldCustomizingForm = nullptr;
}

}  // namespace
