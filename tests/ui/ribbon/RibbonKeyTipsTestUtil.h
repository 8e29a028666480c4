/*
 * Drives a ribbon through simulated keys and turns the resulting state into plain strings that
 * tests can compare. Input goes through the headless driver and is followed by a run of the
 * message loop, so its effects can be read once the call returns. The key tips and the selection
 * are then read from the navigation controller, and the tip windows from the ribbon's
 * accessibility helper. A picture of the form with its tips can be saved as well.
 */
#pragma once
// A shown ribbon form for the keyboard's tests: tabs with groups, a quick
// access toolbar, keys pressed as a user presses them, and what the key tips
// and the keyboard's selection show.

#include <string>
#include <vector>

#include "RibbonGroupsTestUtil.h"
#include <cstdio>
#include "platform/ImageFiles.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

// Adds keyboard handling to the ribbon groups fixture. Nav is set in SetUp, after the base has
// built the form and ribbon, and is not owned here.
class TRibbonKeyboardTest : public TRibbonGroupsTest {
 protected:
  void SetUp() override {
    TRibbonGroupsTest::SetUp();
    Nav = zqBar::NavigationControllerInstance();
  }
  void TearDown() override {
    // Keyboard handling has to stop while the form and its controls still exist, since the base
    // TearDown deletes them. The controller is asked for again and may be null by now.
    if (TzqBarNavigationController* nav = zqBar::NavigationControllerInstance()) nav->StopKeyboardHandling();
    TRibbonGroupsTest::TearDown();
  }
  // Makes one char from each code unit, so the texts compared through it are expected to be ASCII.
  static std::string Utf8(const String& S) { return std::string(S.begin(), S.end()); }
  // A toolbar of buttons of these captions on the quick access toolbar.
  TzqBar* AddQuickAccessItems(std::initializer_list<const char16_t*> ACaptions) {
    TzqBar* qat = Bar(u"Qat");
    for (const char16_t* caption : ACaptions) {
      auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
      item->SetCaption(caption);
      // Only the pointer to the caption is captured, so the text must outlive the item, as a
      // string literal does. Clicks receives the captions in the order of the clicks.
      item->SetOnClick(TNotifyEvent([this, caption](TObject*) { Clicks.push_back(Utf8(caption)); }));
      qat->ItemLinks()->Add(item);
    }
    qat->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(qat);
    return qat;
  }
  TzqRibbonQuickAccessBarControl* QatWindow() {
    TzqBar* qat = Ribbon->QuickAccessToolbar()->Toolbar();
    // Null when no toolbar is assigned, or when its control is missing or of another class.
    return qat ? dynamic_cast<TzqRibbonQuickAccessBarControl*>(qat->BarControl()) : nullptr;
  }
  // Paragraph: five buttons that collapse first; the form is shown and
  // narrowed until they do.
  TzqBar* ShowWithCollapsedParagraph() {
    TzqBar* paragraph =
        AddGroup(Home, u"Paragraph", {u"Align Left", u"Centre", u"Align Right", u"Justify", u"Line Spacing"});
    ShowForm();
    // Tries 400, 380 and so on down to 120 at the latest, so the loop ends even if the group never
    // collapses.
    for (Integer width = 400; width > 100 && !Window(paragraph)->Collapsed(); width -= 20) {
      Form->SetBounds(Form->Left(), Form->Top(), width, Form->Height());
      // The new width must be laid out before Collapsed is read again.
      Application->ProcessMessages();
    }
    EXPECT_TRUE(Window(paragraph)->Collapsed());
    return paragraph;
  }
  void Press(Word AKey) {
    Drv->PressKey(uint8_t(AKey));
    Application->ProcessMessages();
  }
  void PressWithShift(Word AKey) {
    // Shift is held across the whole key press and let go before messages are processed.
    Drv->KeyDown(VK_SHIFT);
    Drv->PressKey(uint8_t(AKey));
    Drv->KeyUp(VK_SHIFT);
    Application->ProcessMessages();
  }
  void Type(const char16_t* AText) {
    Drv->TypeText(AText);
    Application->ProcessMessages();
  }
  // Alt pressed and let go alone: the top level's key tips show.
  void Alt() { Press(VK_MENU); }
  TzqRibbonAccessibilityHelper* RibbonHelper() {
    return static_cast<TzqRibbonAccessibilityHelper*>(zqRibbon::BarHelperOf(Ribbon->IAccessibilityHelper()));
  }
  // The key tips of the active level: "tip" for a shown one, "(tip)" for one that is only typeable.
  std::vector<std::string> Tips() {
    std::vector<std::string> result;
    TObjectList* list = Nav->KeyTipsData();
    // Without a key-tip list the result is empty.
    for (Integer i = 0; list && i < list->Count(); ++i) {
      auto* data = static_cast<TzqBarKeyTipData*>(list->Items(i));
      const std::string tip = Utf8(data->KeyTip());
      result.push_back(data->Visible() ? tip : "(" + tip + ")");
    }
    return result;
  }
  // The texts of the key-tip windows on the screen, in their order.
  std::vector<std::string> Windows() {
    std::vector<std::string> result;
    TzqRibbonKeyTipWindows* windows = RibbonHelper()->KeyTipWindows();
    for (Integer i = 0; windows && i < windows->Count(); ++i) {
      TzqRibbonKeyTipWindow* window = windows->Items(i);
      // A tip counts only when it has a window and that window is visible.
      if (window->HandleAllocated() && IsWindowVisible(window->Handle())) result.push_back(Utf8(window->Text()));
    }
    return result;
  }
  // Finds the first window with this text whether or not it is visible, unlike Windows, and
  // returns null when there is none.
  TzqRibbonKeyTipWindow* WindowOf(const std::string& ATip) {
    TzqRibbonKeyTipWindows* windows = RibbonHelper()->KeyTipWindows();
    for (Integer i = 0; windows && i < windows->Count(); ++i)
      if (Utf8(windows->Items(i)->Text()) == ATip) return windows->Items(i);
    return nullptr;
  }
  TzqBarAccessibilityHelper* Selected() { return zqRibbon::BarHelperOf(Nav->SelectedObject()); }
  TzqBarAccessibilityHelper* HelperOf(TzqRibbonTab* ATab) {
    return zqRibbon::BarHelperOf(ATab->IAccessibilityHelper());
  }
  TzqBarAccessibilityHelper* HelperOf(TCustomzqBarControl* ABar) {
    return zqRibbon::BarHelperOf(ABar->IAccessibilityHelper());
  }
  TzqBarAccessibilityHelper* HelperOf(TzqBarItemLink* ALink) {
    // A link without a control has no helper, so the result is null.
    return ALink->Control() ? zqRibbon::BarHelperOf(ALink->Control()->IAccessibilityHelper()) : nullptr;
  }
  // The caption of the selected item control, or what else is selected.
  std::string SelectedName() {
    TzqBarAccessibilityHelper* selected = Selected();
    if (!selected) return "none";
    // An item control that has lost its control or link still yields "item" rather than a caption.
    if (auto* item = dynamic_cast<TzqBarItemControlAccessibilityHelper*>(selected))
      return item->ItemControl() && item->ItemControl()->ItemLink() ? Utf8(item->ItemControl()->ItemLink()->Caption())
                                                                    : "item";
    if (auto* tab = dynamic_cast<TzqRibbonTabAccessibilityHelper*>(selected))
      return "tab " + Utf8(tab->Tab()->Caption());
    if (dynamic_cast<TzqRibbonApplicationButtonAccessibilityHelper*>(selected)) return "application button";
    if (auto* group = dynamic_cast<TzqRibbonGroupBarControlAccessibilityHelper*>(selected))
      return "group " + Utf8(group->GroupBarControl()->Bar()->Caption());
    if (dynamic_cast<TzqBarCaptionButtonAccessibilityHelper*>(selected)) return "launcher";
    if (dynamic_cast<TzqRibbonTabsAreaButtonAccessibilityHelper*>(selected)) return "tab-row button";
    if (dynamic_cast<TzqBarControlMarkAccessibilityHelper*>(selected)) return "mark";
    return "other";
  }

  // The form as the screen shows it, with the key-tip windows over it.
  bool SaveWithKeyTips(const std::string& AName) {
    const THeadlessDriver::TSurface* form = Drv->SurfaceOf(Form->Handle());
    if (!form) return false;
    // A copy, so that the driver's own surface keeps its pixels.
    std::vector<uint32_t> pixels = form->Pixels;
    const Integer w = form->Rect.Width(), h = form->Rect.Height();
    TzqRibbonKeyTipWindows* windows = RibbonHelper()->KeyTipWindows();
    for (Integer i = 0; windows && i < windows->Count(); ++i) {
      TzqRibbonKeyTipWindow* window = windows->Items(i);
      const THeadlessDriver::TSurface* tip = window->HandleAllocated() ? Drv->SurfaceOf(window->Handle()) : nullptr;
      // Tips that are hidden or have no surface are left out.
      if (!tip || !tip->Visible) continue;
      for (Integer y = 0; y < tip->Rect.Height(); ++y)
        for (Integer x = 0; x < tip->Rect.Width(); ++x) {
          // Both rectangles are in screen coordinates, so the difference gives the place on the
          // form. With the form at 40,40 and a tip at 60,50, the tip's first pixel goes to 20,10,
          // which is index 10 * w + 20.
          const Integer fx = tip->Rect.Left + x - form->Rect.Left, fy = tip->Rect.Top + y - form->Rect.Top;
          // A tip may reach past the form's edge; the part outside is dropped, as it would index
          // outside the copy or wrap into another row.
          if (fx >= 0 && fy >= 0 && fx < w && fy < h)
            pixels[size_t(fy * w + fx)] = tip->Pixels[size_t(y * tip->Rect.Width() + x)];
        }
    }
    std::vector<unsigned char> png;
    if (!qvGdi::EncodePngPixels(w, h, pixels.data(), png, false)) return false;
    FILE* f = fopen(AName.c_str(), "wb");
    if (!f) return false;
    // A short write counts as failure, and the file is closed before the result is returned.
    const bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
    fclose(f);
    return written;
  }

  TzqBarNavigationController* Nav = nullptr;
  std::vector<std::string> Clicks;
};
