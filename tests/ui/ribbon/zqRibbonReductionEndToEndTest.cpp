// A shown ribbon tab of four groups narrowed step by step: which groups are
// reduced or collapsed at each width, with the narrowing saved as PNG strips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RibbonGroupsTestUtil.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"

namespace zqRibbonReductionEndToEndTest {

// A glyph of the size: a filled square on a transparent (magenta) ground.
void PaintRibbonTestGlyph(TBitmap& AGlyph, Integer ASize, COLORREF AColor) {
  AGlyph.SetPixelFormat(pf24bit);
  AGlyph.SetSize(ASize, ASize);
  RECT all{0, 0, ASize, ASize};
  HBRUSH ground = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(AGlyph.Canvas()->Handle(), &all, ground);
  DeleteObject(ground);
  RECT inner{2, 2, ASize - 2, ASize - 2};
  HBRUSH b = CreateSolidBrush(AColor);
  FillRect(AGlyph.Canvas()->Handle(), &inner, b);
  DeleteObject(b);
}

class RibbonReductionEndToEnd : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    PaintRibbonTestGlyph(Small, 16, RGB(40, 110, 200));
    PaintRibbonTestGlyph(Large, 32, RGB(200, 90, 40));
    // Clipboard: a large button beside three small ones.
    Clipboard = Group(u"Clipboard", {{u"Paste", true}, {u"Cut", false}, {u"Copy", false}, {u"Format Painter", false}});
    // Convert: three large buttons that may become one-row buttons.
    Convert = Group(u"Convert", {{u"Start", true}, {u"Pause", true}, {u"Stop", true}});
    // Video: six small buttons in two columns, without glyphs: they keep their text.
    Video = Group(u"Video", {{u"Resize", false, false},
                             {u"Crop", false, false},
                             {u"Rotate", false, false},
                             {u"Filters", false, false},
                             {u"Subtitles", false, false},
                             {u"Audio Track", false, false}});
    // Output: three buttons that are always large.
    Output = Group(u"Output", {{u"Output Folder", true}, {u"Open Result", true}, {u"Share", true}});
    for (Integer i = 0; i < Output->ItemLinks()->Count(); ++i)
      Output->ItemLinks()->Items(i)->SetViewLevels({ivlLargeIconWithText});
    // The first group never collapses.
    Home->Groups()->Items(0)->SetCanCollapse(false);
    ShowForm();
  }

  struct TButtonSpec {
    const char16_t* Caption;
    bool Large;
    bool Glyph = true;
  };
  TzqBar* Group(const char16_t* AName, std::initializer_list<TButtonSpec> AButtons) {
    TzqBar* bar = Bar(AName);
    for (const TButtonSpec& spec : AButtons) {
      auto* item = static_cast<TzqBarButton*>(
          Manager->AddItem(spec.Large ? TzqBarLargeButton::StaticClass() : TzqBarButton::StaticClass()));
      item->SetCaption(spec.Caption);
      if (spec.Glyph) item->SetGlyph(&Small);
      if (spec.Large) item->SetLargeGlyph(&Large);
      bar->ItemLinks()->Add(item);
    }
    bar->SetVisible(true);
    Home->AddToolBar(bar);
    Application->ProcessMessages();
    return bar;
  }
  void SetFormWidth(Integer AWidth) {
    Form->SetBounds(Form->Left(), Form->Top(), AWidth, Form->Height());
    Application->ProcessMessages();
  }
  // Each group as its items' view levels (0 large .. 2 icon only), or [C] when collapsed.
  std::string State() {
    std::string s;
    for (TzqBar* bar : {Clipboard, Convert, Video, Output}) {
      if (!s.empty()) s += ' ';
      if (Window(bar)->Collapsed()) {
        s += "[C]";
        continue;
      }
      for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) {
        TzqBarItemControl* control = bar->ItemLinks()->Items(i)->Control();
        s += control ? char('0' + control->ViewLevel()) : '-';
      }
    }
    return s;
  }
  // The groups' total width with the gaps between them.
  Integer RowWidth() { return DockInfo(Home)->TotalGroupsWidth(); }

  TBitmap Small, Large;
  TzqBar *Clipboard = nullptr, *Convert = nullptr, *Video = nullptr, *Output = nullptr;
};

TEST_F(RibbonReductionEndToEnd, NarrowingTheFormReducesTheGroupsStepByStep) {
  struct Row {
    Integer FormWidth;
    const char* State;
  };
  // Every stage goes from the last group to the first, and a stage is done
  // before the next begins: large buttons to one-row buttons (Paste stays
  // large: beside three small buttons it would need a column of its own),
  // then one-row buttons without text (Video's have no icons to show), then
  // whole groups (Clipboard may not collapse).
  const Row rows[] = {
      {660, "0111 000 111111 000"}, {610, "0111 000 111111 000"}, {600, "0111 111 111111 000"},
      {540, "0111 111 111111 000"}, {530, "0111 222 111111 000"}, {520, "0111 222 111111 000"},
      {510, "0222 222 111111 000"}, {440, "0222 222 111111 000"}, {430, "0222 222 111111 [C]"},
      {330, "0222 222 111111 [C]"}, {318, "0222 222 111111 [C]"}, {316, "0222 222 [C] [C]"},
      {300, "0222 222 [C] [C]"},
  };
  const THeadlessDriver::TSurface* surface = nullptr;
  std::vector<uint32_t> strips;
  const Integer stripWidth = rows[0].FormWidth;
  Integer stripHeight = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("form width " + std::to_string(row.FormWidth));
    SetFormWidth(row.FormWidth);
    EXPECT_EQ(State(), row.State);
    // Reduced far enough to fit, and no further: nothing scrolls.
    EXPECT_LE(RowWidth(), Home->DockControl()->Width());
    EXPECT_TRUE(DockInfo(Home)->ScrollButtons().Empty());
    // The ribbon's part of the form, one strip per width.
    surface = Drv->SurfaceOf(Form->Handle());
    ASSERT_NE(surface, nullptr);
    stripHeight =
        std::min(Ribbon->ClientToScreen(TPoint{0, Ribbon->Height()}).Y - surface->Rect.Top + 4, surface->Rect.Height());
    const size_t top = strips.size();
    strips.resize(top + size_t(stripWidth) * size_t(stripHeight), 0xFFFFFF);
    for (Integer y = 0; y < stripHeight; ++y)
      for (Integer x = 0; x < std::min(stripWidth, surface->Rect.Width()); ++x)
        strips[top + size_t(y) * size_t(stripWidth) + size_t(x)] =
            surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)];
  }
  // Widening again gives every group its widest look back.
  SetFormWidth(900);
  EXPECT_EQ(State(), "0111 000 111111 000");
  std::vector<unsigned char> png;
  ASSERT_TRUE(
      qvGdi::EncodePngPixels(stripWidth, Integer(strips.size() / size_t(stripWidth)), strips.data(), png, false));
  FILE* f = fopen("RibbonNarrowingStrips.png", "wb");
  ASSERT_NE(f, nullptr);
  fwrite(png.data(), 1, png.size(), f);
  fclose(f);
}

}  // namespace zqRibbonReductionEndToEndTest
