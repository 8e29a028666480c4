// A sample tab of four groups narrowed step by step in a shown ribbon: the
// row only ever gets narrower, groups collapse from the last one, and the
// whole sequence is saved as one PNG strip to look at.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "RibbonGroupsTestUtil.h"
#include "platform/ImageFiles.h"

namespace {

class RibbonNarrowing : public TRibbonGroupsTest {
 protected:
  TzqBarItemLink* AddItem(TzqBar* ABar, TClass AClass, const char16_t* ACaption) {
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(AClass));
    item->SetCaption(ACaption);
    return ABar->ItemLinks()->Add(item);
  }
  TzqBar* AddMixedGroup(const char16_t* AName, std::initializer_list<const char16_t*> ALarge,
                        std::initializer_list<const char16_t*> ASmall) {
    TzqBar* bar = Bar(AName);
    for (const char16_t* caption : ALarge) AddItem(bar, TzqBarLargeButton::StaticClass(), caption);
    for (const char16_t* caption : ASmall) AddItem(bar, TzqBarButton::StaticClass(), caption);
    bar->SetVisible(true);
    Home->AddToolBar(bar);
    return bar;
  }
};

TEST_F(RibbonNarrowing, TheSampleTabNarrowsStepByStep) {
  std::vector<TzqBar*> bars{AddMixedGroup(u"Clipboard", {u"Paste"}, {u"Cut", u"Copy", u"Format Painter"}),
                            AddMixedGroup(u"Font", {u"Font Dialog"}, {u"Bold", u"Italic", u"Underline"}),
                            AddMixedGroup(u"Paragraph", {u"Bullets", u"Numbering"}, {u"Indent"}),
                            AddMixedGroup(u"Editing", {}, {u"Find", u"Replace", u"Select All"})};
  Form->SetBounds(0, 0, 760, 260);
  ShowForm();
  const Integer rowHeight = ScreenRect(Ribbon).Height();
  const Integer stripWidth = 760;
  std::vector<uint32_t> strip;
  Integer previousTotal = 1 << 30;
  Integer steps = 0;
  for (Integer width = 760; width >= 300; width -= 40, ++steps) {
    Form->SetBounds(0, 0, width, 260);
    Application->ProcessMessages();
    TzqRibbonGroupsDockControlViewInfo* info = DockInfo(Home);
    const Integer total = info->TotalGroupsWidth();
    // Narrower room never makes the row wider.
    EXPECT_LE(total, previousTotal) << width;
    previousTotal = total;
    // Whole groups collapse from the last one.
    bool collapsedSeen = false;
    std::string states;
    for (size_t i = 0; i < bars.size(); ++i) {
      const bool collapsed = Window(bars[i])->Collapsed();
      EXPECT_TRUE(collapsed || !collapsedSeen) << width << ": group " << i;
      collapsedSeen = collapsedSeen || collapsed;
      states += collapsed ? 'C' : 'E';
    }
    // What fits shows whole; what does not scrolls.
    const Integer room = Ribbon->ViewInfo()->TabGroupsDockControlBounds().Width();
    EXPECT_EQ(total > room, !info->ScrollButtons().Empty()) << width;
    std::printf("width %4d room %4d row %4d groups %s\n", width, room, total, states.c_str());
    // The ribbon's band of the form, on a white strip as wide as the widest form.
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
    ASSERT_NE(nullptr, surface);
    const TPoint origin = Ribbon->ClientToScreen(TPoint{0, 0});
    std::vector<uint32_t> band(size_t(stripWidth) * size_t(rowHeight + 4), 0xFFFFFF);
    for (Integer y = 0; y < rowHeight; ++y)
      for (Integer x = 0; x < Ribbon->Width() && x < stripWidth; ++x) {
        const Integer sx = origin.X - surface->Rect.Left + x, sy = origin.Y - surface->Rect.Top + y;
        if (sx < 0 || sy < 0 || sx >= surface->Rect.Width() || sy >= surface->Rect.Height()) continue;
        band[size_t(y) * size_t(stripWidth) + size_t(x)] =
            surface->Pixels[size_t(sy) * size_t(surface->Rect.Width()) + size_t(sx)];
      }
    strip.insert(strip.end(), band.begin(), band.end());
  }
  // The narrowest steps collapse something.
  EXPECT_TRUE(Window(bars[3])->Collapsed());
  std::vector<unsigned char> png;
  ASSERT_TRUE(qvGdi::EncodePngPixels(stripWidth, steps * (rowHeight + 4), strip.data(), png, false));
  std::ofstream out("ribbon-narrowing-strip.png", std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  EXPECT_TRUE(bool(out));
}

}  // namespace
