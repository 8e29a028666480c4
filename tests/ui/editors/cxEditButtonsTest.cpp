/*
 * Checks editor buttons first as a collection that reports its changes, then as the view data they
 * are painted from. The collection tests attach a counter to OnChange and compare how many
 * notifications a setter or an Assign sends. The view data tests compare a button with an older
 * copy and read the form's update region to see which part of the window was invalidated.
 */
#include <gtest/gtest.h>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// The handler captures this counter's address, so calls add to this one object and not to a copy
// of it.
struct TChangeCounter {
  Integer Count = 0;
  TNotifyEvent Handler() {
    return TNotifyEvent([this](TObject*) { ++Count; });
  }
};

TEST(cxEditButtons, SettingDefaultClearsItOnTheOtherButtonsWithOneChangeEach) {
  TcxEditButtons buttons;
  TcxEditButton* first = buttons.Add();
  TcxEditButton* second = buttons.Add();
  TChangeCounter changes;
  buttons.OnChange = changes.Handler();
  first->SetDefault(true);
  // Clearing the first button's flag sends nothing of its own: two calls give 2 notifications, not
  // 3.
  second->SetDefault(true);
  EXPECT_FALSE(first->Default());
  EXPECT_TRUE(second->Default());
  EXPECT_EQ(2, changes.Count);
  second->SetDefault(true);  // unchanged: nothing to tell
  EXPECT_EQ(2, changes.Count);
}

TEST(cxEditButtons, VisibleCaptionDropsAcceleratorMarks) {
  // A single mark is dropped, a doubled one leaves one ampersand, and one at the end goes with
  // nothing after it: R&&D gives R&D and End& gives End.
  struct Case {
    const char16_t* Caption;
    const char16_t* Visible;
  } cases[] = {{u"&Open", u"Open"}, {u"Save &As...", u"Save As..."}, {u"R&&D", u"R&D"}, {u"End&", u"End"}};
  TcxEditButtons buttons;
  TcxEditButton* button = buttons.Add();
  for (const Case& c : cases) {
    button->SetCaption(c.Caption);
    EXPECT_EQ(String(c.Visible), button->VisibleCaption()) << testing::PrintToString(String(c.Caption));
  }
}

TEST(cxEditButtons, GlyphIsMadeEmptyOnReadAndStreamedOnlyWithAPicture) {
  TcxEditButtons buttons;
  TcxEditButton* button = buttons.Add();
  button->SetKind(bkText);
  const TPropInfo* glyphProp = GetPropInfo(button, u"Glyph");
  ASSERT_NE(nullptr, glyphProp);
  // Asked before Glyph is read, since that getter creates an empty bitmap on the first call.
  EXPECT_FALSE(button->GlyphAllocated());
  TBitmap* glyph = button->Glyph();
  ASSERT_NE(nullptr, glyph);
  EXPECT_FALSE(cxGraphics::IsGraphicPresent(glyph));
  EXPECT_FALSE(IsStoredProp(button, glyphProp));

  TChangeCounter changes;
  buttons.OnChange = changes.Handler();
  // Giving the bitmap a size turns it into a picture, and the change comes from the bitmap itself
  // with no setter of the button involved.
  glyph->SetSize(16, 16);
  EXPECT_GE(changes.Count, 1);  // the picture's own change reaches the collection
  EXPECT_TRUE(cxGraphics::IsGraphicPresent(button->Glyph()));
  EXPECT_TRUE(IsStoredProp(button, glyphProp));
  button->SetGlyph(nullptr);
  // Calling Glyph here instead would create a new bitmap and hide that the old one was released.
  EXPECT_FALSE(button->GlyphAllocated());
}

TEST(cxEditButtons, AssignCopiesEveryValueAndTheTargetHearsOnce) {
  TcxEditButtons sourceButtons;
  TcxEditButton* source = sourceButtons.Add();
  source->SetCaption(u"&Go");
  source->SetContentAlignment(taLeftJustify);
  source->SetDefault(true);
  source->SetEnabled(false);
  source->Glyph()->SetSize(8, 8);
  source->SetHint(u"Go there");
  source->SetKind(bkGlyph);
  source->SetLeftAlignment(true);
  source->SetStretchable(false);
  source->SetTag(7);
  source->SetTextColor(clRed);
  source->SetVisible(false);
  source->SetWidth(30);

  TcxEditButtons targetButtons;
  TcxEditButton* target = targetButtons.Add();
  TChangeCounter changes;
  // Attached after Add, so that only the Assign is counted. All the values copied below must
  // arrive as one notification.
  targetButtons.OnChange = changes.Handler();
  target->Assign(source);
  EXPECT_EQ(1, changes.Count);
  EXPECT_EQ(u"&Go", target->Caption());
  EXPECT_EQ(u"Go", target->VisibleCaption());
  EXPECT_EQ(taLeftJustify, target->ContentAlignment());
  EXPECT_TRUE(target->Default());
  EXPECT_FALSE(target->Enabled());
  EXPECT_EQ(8, target->Glyph()->Width());
  EXPECT_EQ(u"Go there", target->Hint());
  EXPECT_EQ(bkGlyph, target->Kind());
  EXPECT_TRUE(target->LeftAlignment());
  EXPECT_FALSE(target->Stretchable());
  EXPECT_EQ(7, target->Tag());
  EXPECT_EQ(clRed, target->TextColor());
  EXPECT_FALSE(target->Visible());
  EXPECT_EQ(30, target->Width());
  // The only button took over the hidden state, which leaves none visible.
  EXPECT_EQ(0, targetButtons.VisibleCount());
}

TEST(cxEditButtons, ANegativeWidthStays) {
  TcxEditButtons buttons;
  TcxEditButton* button = buttons.Add();
  // Once negative, the width ignores later values: setting 20 after -1 still reads -1.
  button->SetWidth(-1);
  button->SetWidth(20);
  EXPECT_EQ(-1, button->Width());
}

// Old describes a button 17 wide and 18 high. A shown form is needed because the checks read the
// update region of a real window.
class cxEditButtonViewInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 200, 100);
    Form->Show();
    // The pump lets the form paint itself once, so that the update region starts out empty and a
    // later entry in it comes from Repaint.
    Application->ProcessMessages();
    Old.Bounds = TRect{100, 2, 117, 20};
    Old.Data.State = ebsNormal;
    Old.Data.Style = bts3D;
    Old.Data.BackgroundColor = clWindow;
  }
  void TearDown() override {
    delete Form;
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    // The window layer is reset only after the last form is gone.
    qvWm::ResetForTests();
  }
  TRect UpdateRect() {
    // GetUpdateRect returns zero when nothing waits to be painted, which becomes an empty
    // rectangle here. The false leaves the background unerased.
    RECT r{};
    return GetUpdateRect(Form->Handle(), &r, false) ? r : TRect{};
  }
  TForm* Form = nullptr;
  TcxEditButtonViewInfo Old;
};

TEST_F(cxEditButtonViewInfoTest, ACopyComparesEqualAndRepaintsNothing) {
  TcxEditButtonViewInfo copy;
  copy.Assign(&Old);
  EXPECT_EQ(Old.Bounds, copy.Bounds);
  // The caller owns the returned region and deletes it.
  TcxRegion* region = copy.GetUpdateRegion(&Old);
  EXPECT_TRUE(region->IsEmpty());
  delete region;
  EXPECT_FALSE(copy.Repaint(Form, &Old, TPoint{10, 5}));
  EXPECT_EQ(TRect{}, UpdateRect());
}

TEST_F(cxEditButtonViewInfoTest, AChangedStateInvalidatesTheButtonAtTheEditorsPlace) {
  // Each case alters one field of an otherwise equal copy, so that field alone has to cause the
  // repaint.
  struct Case {
    const char* What;
    void (*Change)(TcxEditButtonViewInfo&);
  } cases[] = {
      {"state", [](TcxEditButtonViewInfo& v) { v.Data.State = ebsPressed; }},
      {"style", [](TcxEditButtonViewInfo& v) { v.Data.Style = btsFlat; }},
      {"background", [](TcxEditButtonViewInfo& v) { v.Data.BackgroundColor = clRed; }},
      {"native state", [](TcxEditButtonViewInfo& v) { v.Data.NativeState = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TcxEditButtonViewInfo current;
    current.Assign(&Old);
    c.Change(current);
    TcxRegion* region = current.GetUpdateRegion(&Old);
    // The region is in the button's own coordinates, while Repaint adds the editor's place:
    // 100,2,117,20 moved by 10,5 gives 110,7,127,25.
    EXPECT_EQ(Old.Bounds, region->BoundsRect());
    delete region;
    EXPECT_TRUE(current.Repaint(Form, &Old, TPoint{10, 5}));
    EXPECT_EQ((TRect{110, 7, 127, 25}), UpdateRect());
    // Empties the update region, or the next case would pass on what this one left.
    ValidateRect(Form->Handle(), nullptr);
  }
}

}  // namespace
