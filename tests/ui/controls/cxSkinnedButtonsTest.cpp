// Buttons on a window whose look-and-feel names a built-in skin with native
// style off: they draw from the skin's button frames, hot under the mouse.

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "tests/support/SkinArt.h"
#include "platform/WinGdi.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "ui/controls/cxButtons.h"
#include "ui/skins/zqSkinsBuiltIn.h"

namespace {

void SkinnedButtonsUnits() {
  zqSkinsBuiltIn::RegisterUnits();
  cxButtons::RegisterUnit();
}

class cxSkinnedButtonsTest : public testing::Test {
 public:
  void SetUp() override {
    Drv = qvTest::StartControlUnits(&SkinnedButtonsUnits);
    qvClock::Drive(true);
  }
  void TearDown() override {
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  COLORREF PixelOf(TWinControl* C, Integer X, Integer Y) {
    C->Repaint();
    Application->ProcessMessages();
    HDC dc = GetDC(C->Handle());
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(C->Handle(), dc);
    return c;
  }
  THeadlessDriver* Drv = nullptr;
};

}  // namespace

TEST_F(cxSkinnedButtonsTest, ButtonsOfASkinnedWindowShowTheSkinsFaces) {
  struct Skin {
    const char16_t* Name;
    const char* Art;  // the table of the colours the skin was drawn in
    const char* Png;
  } skins[] = {{u"Office2007Blue", "Office2007Blue", "cxbuttons-office2007blue.png"},
               {u"Black", "Black", "cxbuttons-black.png"}};
  for (const Skin& skin : skins) {
    SCOPED_TRACE(skin.Png);
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 340, 90);
    form->Show();
    TcxButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
      buttons[i] = new TcxButton(form);
      buttons[i]->SetParent(form);
      buttons[i]->SetBounds(10 + i * 105, 15, 95, 28);
      buttons[i]->SetCaption(i == 0 ? u"Normal" : i == 1 ? u"Hot" : u"Disabled");
      buttons[i]->LookAndFeel()->SetNativeStyle(false);
      buttons[i]->LookAndFeel()->SetSkinName(skin.Name);
      ASSERT_EQ(buttons[i]->GetPainter()->LookAndFeelStyle(), lfsSkin);
    }
    buttons[2]->SetEnabled(false);
    Application->ProcessMessages();
    // The mouse over the middle button, as a user moves it there.
    const TPoint p = buttons[1]->ClientToScreen({47, 5});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
    // The hot face fades in on a timer: let the fade run to its end.
    qvClock::Advance(1'000'000);
    Application->ProcessMessages();
    // A point of each face clear of the caption, under the gradient: state
    // ordinals 0 (normal), 1 (hot), 3 (disabled).
    const qvTest::TSkinArt art(skin.Art);
    const int ordinals[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(PixelOf(buttons[i], 6, 20), qvTest::TSkinArt::Gdi(art.Face("Common/Button", ordinals[i]))) << i;
    EXPECT_TRUE(Drv->SaveToPng(form->Handle(), skin.Png));
    delete form;
  }
}
