/*
 * Exercises a popup window against a headless display driver with two simulated monitors. The
 * cases cover where the popup lands, how its borders and children make up its size, when it closes
 * itself, and which pixels its frame paints. The fixture resets the window manager around each
 * test and keeps the current popup in one shared pointer, which its tear-down deletes. A test that
 * frees its own popup therefore has to set that pointer back to null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/cxPopupWindow.h"

namespace {

// Remembers what its caption was told.
class TOwnerForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<int> NcActivates;

 protected:
  // Logs the message before the inherited handler sees it, so the list holds what was sent: 1 for
  // an active caption, 0 for an inactive one.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_NCACTIVATE) NcActivates.push_back(int(Message.WParam));
    TForm::WndProc(Message);
  }
};

class cxPopupWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    // The first rectangle is the whole monitor and the second its work area. The first monitor
    // loses 40 pixels at the bottom (768 to 728), the second 60 at the left (1024 to 1084), so a
    // test can tell which of the two rectangles bounded the popup.
    Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"one"},
                      {{1024, 0, 2304, 1024}, {1084, 0, 2304, 1024}, 96, false, u"two"}});
  }
  void TearDown() override {
    // The popup goes first because the screen may list it among its forms. If the loop below
    // deleted it, this pointer would be left dangling.
    delete Popup;
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    Drv->SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 728}, 96, true, u"main"}});
    qvWm::ResetForTests();
  }
  // A popup of the given size for an owner rectangle in screen coordinates.
  TcxPopupWindow* NewPopup(Integer W, Integer H) {
    Popup = new TcxPopupWindow;
    Popup->SetAdjustable(false);
    Popup->SetBounds(0, 0, W, H);
    return Popup;
  }
  THeadlessDriver* Drv = nullptr;
  TcxPopupWindow* Popup = nullptr;
};

// A popup that does not fit on the wanted side moves to the other one if there is more room. With
// the owner at 680 to 700, 700 + 80 passes 728 and there is more space above, so the top is 680 -
// 80 = 600. With the owner at 40 to 680, 48 pixels remain below against 40 above, so it stays at
// 680.
TEST_F(cxPopupWindowTest, CalculatePosition) {
  // Clamping works on the popup's own extent. A width of 300 at 900 shifts to 1024 - 300 = 724,
  // while a width of 1200 cannot fit and keeps the left edge 0. Centred on 600 to 720, a height of
  // 300 would start at 660 - 150 = 510 and is pulled up to 728 - 300 = 428.
  struct TCase {
    const char* Name;
    TRect Owner;
    Integer W, H;
    TcxPopupDirection Dir;
    TcxPopupAlignHorz Horz;
    TcxPopupAlignVert Vert;
    TPoint Expected;
  } cases[] = {
      {"below", Rect(100, 100, 200, 120), 150, 80, pdVertical, pahLeft, pavBottom, {100, 120}},
      {"near the bottom, more room above",
       Rect(100, 680, 200, 700),
       150,
       80,
       pdVertical,
       pahLeft,
       pavBottom,
       {100, 600}},
      {"near the bottom, less room above",
       Rect(100, 40, 200, 680),
       150,
       80,
       pdVertical,
       pahLeft,
       pavBottom,
       {100, 680}},
      {"above without room", Rect(100, 30, 200, 50), 150, 80, pdVertical, pahLeft, pavTop, {100, 50}},
      {"right-aligned", Rect(100, 100, 200, 120), 150, 80, pdVertical, pahRight, pavBottom, {50, 120}},
      {"too wide: shifted left", Rect(900, 100, 1000, 120), 300, 80, pdVertical, pahLeft, pavBottom, {724, 120}},
      {"wider than the work area", Rect(900, 100, 1000, 120), 1200, 80, pdVertical, pahLeft, pavBottom, {0, 120}},
      {"centred across", Rect(0, 0, 40, 700), 100, 200, pdHorizontal, pahCenter, pavCenter, {0, 250}},
      {"centred, clamped down", Rect(0, 600, 40, 720), 100, 300, pdHorizontal, pahCenter, pavCenter, {0, 428}},
      {"to the right", Rect(100, 100, 200, 120), 150, 80, pdHorizontal, pahRight, pavTop, {200, 100}},
      {"right edge: flips left", Rect(900, 100, 1000, 120), 150, 80, pdHorizontal, pahRight, pavTop, {750, 100}},
      {"second monitor", Rect(1100, 980, 1200, 1000), 150, 80, pdVertical, pahLeft, pavBottom, {1100, 900}},
      {"second monitor's task bar", Rect(1030, 100, 1060, 120), 150, 80, pdVertical, pahLeft, pavBottom, {1084, 120}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewPopup(c.W, c.H);
    Popup->SetOwnerBounds(c.Owner);
    Popup->SetDirection(c.Dir);
    Popup->SetAlignHorz(c.Horz);
    Popup->SetAlignVert(c.Vert);
    EXPECT_EQ(Popup->CalculatePosition(), c.Expected);
    EXPECT_EQ(Popup->AlignVert(), c.Vert);  // the properties stay
    delete Popup;
    Popup = nullptr;
  }
}

TEST_F(cxPopupWindowTest, BordersAndSizingToContent) {
  Popup = new TcxPopupWindow;
  Popup->SetBorderStyle(pbs3D);
  Popup->SetBorderSpace(4);
  // Two pixels of 3D edge plus the border space of 4 make 6 on each side.
  for (TcxBorder b : {bLeft, bTop, bRight, bBottom}) EXPECT_EQ(Popup->GetBorderWidth(b), 6);
  auto* a = new TPanel(Popup);
  a->SetParent(Popup);
  a->SetBounds(0, 0, 100, 20);
  auto* b = new TPanel(Popup);
  b->SetParent(Popup);
  b->SetBounds(10, 30, 50, 40);
  // The content reaches to the furthest child edges: right is max(100, 10 + 50) = 100 and bottom
  // is max(20, 30 + 40) = 70. Each child is then moved by the 6 pixel border, so b goes from top
  // 30 to 36.
  Popup->AdjustSizeToContent();
  EXPECT_EQ(Popup->Width(), 6 + 100 + 6);
  EXPECT_EQ(Popup->Height(), 6 + 70 + 6);
  EXPECT_EQ(a->Left(), 6);
  EXPECT_EQ(b->Top(), 36);
  EXPECT_EQ(Popup->ClientBounds(), Rect(6, 6, 106, 76));
  // A new border puts the children back first.
  Popup->SetBorderStyle(pbsFlat);
  EXPECT_EQ(a->Left(), 0);
  EXPECT_EQ(b->Top(), 30);
}

TEST_F(cxPopupWindowTest, SwitchingApplicationsClosesItAndTheOwnerCaptionTurnsInactive) {
  auto* owner = new TOwnerForm(nullptr);
  owner->SetBounds(100, 100, 300, 200);
  owner->Show();
  Application->ProcessMessages();
  Popup = new TcxPopupWindow;
  Popup->SetOwnerParent(owner);
  // With an owner parent set, these bounds count from the parent's client area. The popup is
  // therefore expected at the screen position of (10, 30), the rectangle's lower left corner.
  Popup->SetOwnerBounds(Rect(10, 10, 110, 30));
  Popup->SetBounds(0, 0, 120, 60);
  Popup->SetAdjustable(false);
  Popup->Popup();
  // Activating the popup takes activation away from the owner, which is what makes the owner's
  // caption state worth checking.
  SetActiveWindow(Popup->Handle());
  Application->ProcessMessages();
  ASSERT_TRUE(Popup->Visible());
  EXPECT_EQ(Popup->PrevActiveWindow(), owner->Handle());
  ASSERT_FALSE(owner->NcActivates.empty());
  EXPECT_EQ(owner->NcActivates.back(), 1);  // looks active while the popup is up
  const TPoint at = owner->ClientToScreen({10, 30});
  EXPECT_EQ(Popup->Left(), at.X);
  EXPECT_EQ(Popup->Top(), at.Y);
  Drv->ActivateApp(false);
  Application->ProcessMessages();
  EXPECT_FALSE(Popup->Visible());
  EXPECT_EQ(owner->NcActivates.back(), 0);

  // Within the application, the popup's own deactivation closes it too.
  Drv->ActivateApp(true);
  Popup->Popup();
  Popup->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(Popup->Visible());
  ASSERT_EQ(Screen->ActiveCustomForm(), Popup);
  int deactivations = 0;
  // Hooked up after the popup is active, so the count covers just the focus change that follows.
  Popup->SetOnDeactivate([&](TObject*) { ++deactivations; });
  owner->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(deactivations, 1);
  EXPECT_FALSE(Popup->Visible());
}

TEST_F(cxPopupWindowTest, FrameStylesAsPixels) {
  struct TCase {
    TcxPopupBorderStyle Style;
    const char* File;
  } cases[] = {{pbsNone, "popup-none.png"},
               {pbsUltraFlat, "popup-ultraflat.png"},
               {pbsFlat, "popup-flat.png"},
               {pbs3D, "popup-3d.png"}};
  for (const TCase& c : cases) {
    Popup = new TcxPopupWindow;
    Popup->SetBorderStyle(c.Style);
    Popup->SetFrameColor(clRed);
    Popup->SetColor(clWhite);
    Popup->SetAdjustable(false);
    Popup->SetBounds(200, 200, 60, 40);
    Popup->Popup();
    Popup->Repaint();
    Application->ProcessMessages();
    // The surface is stored row by row and the popup is 60 wide, so 20 * 60 + 59 is the last pixel
    // of row 20 and 58 its inner neighbour.
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Popup->Handle());
    ASSERT_NE(s, nullptr);
    // The right side: the raised edges are dark there.
    const uint32_t edge = s->Pixels[20 * 60 + 59], inner = s->Pixels[20 * 60 + 58], centre = s->Pixels[20 * 60 + 30];
    EXPECT_EQ(centre, 0xFFFFFFu) << c.File;
    switch (c.Style) {
      case pbsNone: EXPECT_EQ(edge, 0xFFFFFFu) << c.File; break;
      case pbsUltraFlat:
        // Surface pixels carry red in the high byte, so clRed reads as 0xFF0000.
        EXPECT_EQ(edge, 0xFF0000u) << c.File;
        EXPECT_EQ(inner, 0xFFFFFFu);
        break;
      case pbsFlat:
        EXPECT_NE(edge, 0xFFFFFFu) << c.File;
        EXPECT_EQ(inner, 0xFFFFFFu);
        break;
      // The 3D frame is two pixels thick, so unlike the flat one it also darkens the inner pixel.
      case pbs3D:
        EXPECT_NE(edge, 0xFFFFFFu) << c.File;
        EXPECT_NE(inner, 0xFFFFFFu);
        break;
    }
    EXPECT_TRUE(Drv->SaveToPng(Popup->Handle(), c.File));
    delete Popup;
    Popup = nullptr;
  }
}

}  // namespace
