/*
 * Tests a scroll bar from its layout to its behaviour under the mouse: geometry, hit testing, part
 * states, drawing order, events, skins, streaming, arrow repeat and thumb dragging. Mouse input
 * goes through the headless driver at client points of the bar, and a driven clock makes the
 * repeat timer fire at known moments. The bar's scroll and change events are written to one log in
 * the order they come, and reading the log empties it. Most expected rectangles follow from a bar
 * 200 pixels long and 17 high with arrows of 17, which leaves a track of 166 pixels from 17 to
 * 183.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/controlbase/cxScrollBar.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace {

// One recorded call of DrawScrollBarPart; the order of the records is the order of drawing.
struct TDrawn {
  TRect R;
  TcxScrollBarPart Part;
  TcxButtonState State;
};

// Records what it is asked to draw and lets the test set the mouse state.
class TTestScrollBar : public TcxScrollBar {
 public:
  using TcxScrollBar::TcxScrollBar;
  std::vector<TDrawn> Drawn;
  int HotTrack = -1;  // -1: ask the painter
  // On only during DrawNow, so paints caused by other changes stay out of the record.
  bool Recording = false;

  // Writes the state directly, without mouse input or a repaint, so a test can set up combinations
  // of pressed and hot parts at will.
  void SetState(TcxScrollBarPart APressed, TcxScrollBarPart AHot) {
    FState.PressedPart = APressed;
    FState.HotPart = AHot;
  }
  void Designing(bool On) { SetComponentState(csDesigning, On); }
  // Forces one full paint and handles the messages before recording stops, so Drawn holds just
  // that paint.
  void DrawNow() {
    Drawn.clear();
    Recording = true;
    Repaint();
    Application->ProcessMessages();
    Recording = false;
  }

 protected:
  void DrawScrollBarPart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart, TcxButtonState AState) override {
    if (Recording) Drawn.push_back({R, APart, AState});
    TcxScrollBar::DrawScrollBarPart(ACanvas, R, APart, AState);
  }
  // A test may assign a bool to HotTrack, which becomes 0 or 1 and overrides the painter.
  bool IsButtonHotTrack() override { return HotTrack < 0 ? TcxScrollBar::IsButtonHotTrack() : HotTrack == 1; }
};

// A skin whose smallest thumb the test chooses.
class TTestSkin : public TcxCustomLookAndFeelPainter {
 public:
  // Shared by all instances because the painter is handed to the manager and the tests keep no
  // pointer to it. A test that changes it must put 8 back.
  static inline Integer MinThumb = 8;
  String LookAndFeelName() override { return u"TestSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
  Integer ScrollBarMinimalThumbSize(bool) override { return MinThumb; }
};

class cxScrollBarTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Drv = &qvHeadless::Driver();
    Application->Handle();
    qvUnits::Clear();
    cxControls::RegisterUnit();
    cxControls::RegisterControlUnit();
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqOffice11::RegisterUnit();
    InitializeUnits();
    // The arrow's repeat timer runs on this clock, so a press repeats when Wait moves the time on.
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 320, 240);
    Form->SetColor(clBtnFace);
    Form->Show();
    Bar = NewBar(sbHorizontal, 10, 10, 200);
    // Scroll events are logged as "code:position" and changes as "change", in one list, so that
    // their order relative to each other can be checked.
    Bar->SetOnScroll([this](TObject*, TScrollCode Code, Integer& Pos) {
      Log.push_back(std::to_string(int(Code)) + ":" + std::to_string(Pos));
    });
    Bar->SetOnChange([this](TObject*) { Log.push_back("change"); });
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    qvClock::Drive(false);
    FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  // The length is the caller's, the thickness the bar's own. The kind is set before the bounds
  // because changing it swaps width and height.
  TTestScrollBar* NewBar(TScrollBarKind AKind, Integer X, Integer Y, Integer ALength) {
    auto* bar = new TTestScrollBar(Form);
    bar->SetParent(Form);
    bar->SetKind(AKind);
    if (AKind == sbHorizontal)
      bar->SetBounds(X, Y, ALength, bar->Height());
    else
      bar->SetBounds(X, Y, bar->Width(), ALength);
    return bar;
  }
  // Mouse input at client points of the bar.
  void MoveTo(Integer X, Integer Y) {
    const TPoint p = Bar->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Leaves the button down, so a test can move or wait in mid-press; Release has to follow.
  void Press(Integer X, Integer Y) {
    MoveTo(X, Y);
    Drv->PressButton();
    Application->ProcessMessages();
  }
  void Release() {
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  // Steps of 5 ms, each followed by message handling, let a repeating timer fire several times
  // within one wait. Other lengths are rounded up to the next multiple of 5.
  void Wait(Integer Ms) {
    for (Integer i = 0; i < Ms; i += 5) {
      qvClock::Advance(5'000);
      Application->ProcessMessages();
    }
  }
  // Joins the entries with spaces and empties the log, so each call returns what happened since
  // the last one. Tests also call it just to drop the events of their own setup.
  std::string Codes() {
    std::string s;
    for (const std::string& e : Log) s += (s.empty() ? "" : " ") + e;
    Log.clear();
    return s;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TTestScrollBar* Bar = nullptr;
  std::vector<std::string> Log;
};

// Scroll codes as the log writes them.
const std::string Track = std::to_string(int(scTrack)), Position = std::to_string(int(scPosition)),
                  EndScroll = std::to_string(int(scEndScroll)), LineDown = std::to_string(int(scLineDown));

TEST_F(cxScrollBarTest, CreatedAsTheSystemBar) {
  EXPECT_EQ(Bar->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(Bar->Max(), 100);
  EXPECT_EQ(Bar->SmallChange(), 1);
  EXPECT_EQ(Bar->LargeChange(), 1);
  // Idle until an arrow is held; the 400 ms are the delay before the first repeat.
  EXPECT_FALSE(Bar->Timer()->Enabled());
  EXPECT_EQ(Bar->Timer()->Interval(), 400u);
  EXPECT_EQ(Bar->ControlStyle(), (TControlStyle{csCaptureMouse, csFramed, csOpaque}));
  EXPECT_TRUE(cxLookAndFeels::ClassSupportsSkin(Bar));
  EXPECT_EQ(cxScrollBar::GetSystemScrollBarSize().cx, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(cxScrollBar::GetSystemScrollBarSize().cy, GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(cxScrollBarTest, Geometry) {
  // The table below is worked out from these three sizes, so the test stops here if the platform
  // reports others.
  ASSERT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
  ASSERT_EQ(GetSystemMetrics(SM_CXHTHUMB), 17);
  ASSERT_EQ(Bar->ViewInfo()->ThumbnailSize(), 8);
  // With no page the thumb has the system size of 17 and 149 pixels to travel: position 50 of 100
  // gives 74.5, rounded to 75, so it starts at 92. A page of 50 in 0..99 covers half of the 100
  // values, so the thumb is 83 long; its last start is position 50, and position 25 puts it at 17
  // + 42 = 59.
  struct TCase {
    const char* Name;
    TScrollBarKind Kind;
    Integer Length, Min, Max, Pos, Page;
    bool Enabled;
    // An empty Thumb means that no thumb is expected. A length of 30 can't hold two arrows of 17,
    // so they share it as 15 and 15. A page of 1 in 1000 would be under a pixel and is raised to
    // the minimum of 8, hence 17..25.
    TRect Arrow1, Arrow2, Thumb;
  } cases[] = {
      {"too short for a thumb", sbHorizontal, 30, 0, 100, 0, 0, true, {0, 0, 15, 17}, {15, 0, 30, 17}, {}},
      {"system thumb over Max - Min",
       sbHorizontal,
       200,
       0,
       100,
       50,
       0,
       true,
       {0, 0, 17, 17},
       {183, 0, 200, 17},
       {92, 0, 109, 17}},
      {"system thumb, vertical, at the end",
       sbVertical,
       200,
       0,
       100,
       100,
       0,
       true,
       {0, 0, 17, 17},
       {0, 183, 17, 200},
       {0, 166, 17, 183}},
      {"proportional thumb",
       sbHorizontal,
       200,
       0,
       99,
       25,
       50,
       true,
       {0, 0, 17, 17},
       {183, 0, 200, 17},
       {59, 0, 142, 17}},
      {"proportional thumb past the last page",
       sbHorizontal,
       200,
       0,
       99,
       99,
       50,
       true,
       {0, 0, 17, 17},
       {183, 0, 200, 17},
       {100, 0, 183, 17}},
      {"minimal thumb", sbHorizontal, 200, 0, 999, 0, 1, true, {0, 0, 17, 17}, {183, 0, 200, 17}, {17, 0, 25, 17}},
      {"empty range", sbHorizontal, 200, 5, 5, 5, 0, true, {0, 0, 17, 17}, {183, 0, 200, 17}, {17, 0, 34, 17}},
      {"disabled", sbHorizontal, 200, 0, 100, 50, 0, false, {0, 0, 17, 17}, {183, 0, 200, 17}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The form owns the bar, but each row needs a new one, because kind and length are fixed when
    // the bar is made.
    delete Bar;
    Bar = NewBar(c.Kind, 0, 0, c.Length);
    Bar->SetEnabled(c.Enabled);
    Bar->SetScrollParams(c.Min, c.Max, c.Pos, c.Page);
    Bar->SetEnabled(c.Enabled);  // a change of position enables the bar
    const TcxScrollBarViewInfo* vi = Bar->ViewInfo();
    EXPECT_EQ(vi->TopLeftArrowRect(), c.Arrow1);
    EXPECT_EQ(vi->BottomRightArrowRect(), c.Arrow2);
    EXPECT_EQ(vi->ThumbnailRect(), c.Thumb);
    // Without a thumb there are no page areas either.
    if (c.Thumb == TRect{}) {
      EXPECT_EQ(vi->PageUpRect(), TRect{});
      EXPECT_EQ(vi->PageDownRect(), TRect{});
    } else if (c.Kind == sbHorizontal) {
      // The page areas fill the track exactly between the arrows and the thumb, with no gap and no
      // overlap.
      EXPECT_EQ(vi->PageUpRect(), (TRect{c.Arrow1.Right, 0, c.Thumb.Left, 17}));
      EXPECT_EQ(vi->PageDownRect(), (TRect{c.Thumb.Right, 0, c.Arrow2.Left, 17}));
    }
  }
}

TEST_F(cxScrollBarTest, ScrollParamsClampThePositionAndRejectBadRanges) {
  Bar->SetScrollParams(0, 100, 150, 10);
  // The limit is Max itself and not the start of the last page, which would be 91 with a page of
  // 10.
  EXPECT_EQ(Bar->Position(), 100);
  EXPECT_EQ(Codes(), "change");
  Bar->SetScrollParams(0, 100, 100, 10);  // nothing changes: no event
  EXPECT_EQ(Codes(), "");
  EXPECT_EQ(qvTest::MessageOf<EInvalidOperation>([this] { Bar->SetScrollParams(0, 10, 0, 11); }),
            "Scrollbar property out of range");
  EXPECT_EQ(qvTest::MessageOf<EInvalidOperation>([this] { Bar->SetMax(-1); }), "Scrollbar property out of range");
  // A refused call must leave the bar as it was, including the values that were acceptable in
  // themselves.
  EXPECT_EQ(Bar->Max(), 100);
  EXPECT_EQ(Bar->PageSize(), 10);
  EXPECT_EQ(Bar->Position(), 100);
  // The position comes first here, then the range: -5 is raised to the new minimum 0.
  Bar->SetParams(-5, 0, 50);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->Max(), 50);
}

// Right and bottom edges lie outside a part: 58 is still page up, 59 to 141 is the thumb, 142 is
// page down, and x = 200 or y = 17 is off the bar.
TEST_F(cxScrollBarTest, HitTestOrder) {
  Bar->SetScrollParams(0, 99, 25, 50);  // thumb 59..142
  struct {
    TPoint P;
    TcxScrollBarPart Part;
  } cases[] = {{{-1, 5}, sbpNone},      {{200, 5}, sbpNone},     {{0, 5}, sbpLineUp},      {{16, 16}, sbpLineUp},
               {{183, 0}, sbpLineDown}, {{59, 5}, sbpThumbnail}, {{141, 5}, sbpThumbnail}, {{17, 5}, sbpPageUp},
               {{58, 5}, sbpPageUp},    {{142, 5}, sbpPageDown}, {{182, 5}, sbpPageDown},  {{100, 17}, sbpNone}};
  for (const auto& c : cases) EXPECT_EQ(Bar->GetScrollBarPart(c.P), c.Part) << c.P.X << "," << c.P.Y;
  Bar->SetEnabled(false);  // no thumb: the track is nothing, the arrows stay
  EXPECT_EQ(Bar->GetScrollBarPart({100, 5}), sbpNone);
  EXPECT_EQ(Bar->GetScrollBarPart({5, 5}), sbpLineUp);
}

// A descendant's geometry: arrows half as long as the system's.
class TShortArrowViewInfo : public TcxScrollBarViewInfo {
 public:
  using TcxScrollBarViewInfo::TcxScrollBarViewInfo;
  // The base lays out the bar first, then the arrows shrink from 17 to 8 and 9 pixels, giving 0..8
  // and 191..200. The thumb has to be placed again at the end, as the track it moves in has grown.
  void CalculateRects() override {
    TcxScrollBarViewInfo::CalculateRects();
    FTopLeftArrowRect.Right /= 2;
    FBottomRightArrowRect.Left += (FBottomRightArrowRect.Right - FBottomRightArrowRect.Left) / 2;
    CalculateThumbnailRect();
  }
};

class TShortArrowScrollBar : public TcxScrollBar {
 public:
  using TcxScrollBar::TcxScrollBar;

 protected:
  // The factory is how a descendant brings in its own layout; it returns a new object made for the
  // given bar.
  TcxScrollBarViewInfoFactory GetViewInfoClass() override {
    return [](TcxScrollBar* AScrollBar) -> TcxScrollBarViewInfo* { return new TShortArrowViewInfo(AScrollBar); };
  }
};

TEST_F(cxScrollBarTest, ADescendantsViewInfoClassLaysOutTheBar) {
  auto* bar = new TShortArrowScrollBar(Form);
  bar->SetParent(Form);
  bar->SetBounds(10, 40, 200, 17);
  ASSERT_NE(dynamic_cast<TShortArrowViewInfo*>(bar->ViewInfo()), nullptr);
  EXPECT_EQ(bar->ViewInfo()->TopLeftArrowRect(), (TRect{0, 0, 8, 17}));
  EXPECT_EQ(bar->GetScrollBarPart({10, 5}), sbpThumbnail);  // the track starts where the short arrow ends
  EXPECT_EQ(bar->GetScrollBarPart({195, 5}), sbpLineDown);
  // With arrows of the usual length, 190 would lie on the arrow; now the arrow starts at 191.
  EXPECT_EQ(bar->GetScrollBarPart({190, 5}), sbpPageDown);
}

// The rows fix which rule wins. Disabled beats hot, pressed shows even while designing, and
// designing suppresses hot. An arrow turns hot without hot tracking, the thumb does not. While one
// part is pressed, another under the mouse stays normal.
TEST_F(cxScrollBarTest, PartStates) {
  struct TCase {
    bool Enabled, HotTrack, Designing;
    TcxScrollBarPart Pressed, Hot, Part;
    TcxButtonState Expected;
  } cases[] = {
      {false, true, false, sbpNone, sbpLineUp, sbpLineUp, cxbsDisabled},
      {true, true, false, sbpNone, sbpLineUp, sbpLineUp, cxbsHot},
      {true, true, false, sbpNone, sbpLineUp, sbpLineDown, cxbsNormal},
      {true, false, false, sbpNone, sbpLineUp, sbpLineUp, cxbsHot},
      {true, false, false, sbpNone, sbpThumbnail, sbpThumbnail, cxbsNormal},
      {true, true, false, sbpNone, sbpThumbnail, sbpThumbnail, cxbsHot},
      {true, true, true, sbpNone, sbpLineUp, sbpLineUp, cxbsNormal},
      {true, true, false, sbpLineUp, sbpLineUp, sbpLineUp, cxbsPressed},
      {true, true, false, sbpLineUp, sbpPageUp, sbpPageUp, cxbsNormal},
      {true, true, true, sbpThumbnail, sbpThumbnail, sbpThumbnail, cxbsPressed},
  };
  for (const TCase& c : cases) {
    Bar->SetEnabled(c.Enabled);
    Bar->HotTrack = c.HotTrack;
    Bar->Designing(c.Designing);
    Bar->SetState(c.Pressed, c.Hot);
    EXPECT_EQ(Bar->GetPartState(c.Part), c.Expected)
        << c.Enabled << c.HotTrack << c.Designing << " " << c.Pressed << c.Hot << c.Part;
  }
  // The bar goes back to its ordinary state, as the loop's last row leaves it designing with a
  // pressed thumb.
  Bar->Designing(false);
  Bar->SetState(sbpNone, sbpNone);
}

TEST_F(cxScrollBarTest, DrawsEveryPartThroughThePainterInOrder) {
  Bar->SetScrollParams(0, 99, 25, 50);
  Bar->HotTrack = 1;
  Bar->SetState(sbpNone, sbpPageDown);
  Bar->DrawNow();
  ASSERT_EQ(Bar->Drawn.size(), 5u);
  // Both arrows come first, then the thumb, then the page areas, so the records can be checked by
  // index below.
  const TcxScrollBarPart order[] = {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Bar->Drawn[i].Part, order[i]);
  EXPECT_EQ(Bar->Drawn[2].R, (TRect{59, 0, 142, 17}));
  EXPECT_EQ(Bar->Drawn[4].State, cxbsHot);
  EXPECT_EQ(Bar->Drawn[0].State, cxbsNormal);
  Bar->SetState(sbpNone, sbpNone);
  Bar->SetEnabled(false);
  Bar->DrawNow();
  ASSERT_EQ(Bar->Drawn.size(), 2u);  // no thumb, no page areas
  EXPECT_EQ(Bar->Drawn[0].State, cxbsDisabled);
}

// The bar's 200 by 17 becomes 17 by 200, and the arrows move to the top and bottom.
TEST_F(cxScrollBarTest, KindSwapsWidthAndHeight) {
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), 17);
  EXPECT_EQ(Bar->Height(), 200);
  EXPECT_EQ(Bar->ViewInfo()->BottomRightArrowRect(), (TRect{0, 183, 17, 200}));
  // A square bar keeps its bounds but not its horizontal arrows.
  Bar->SetBounds(10, 10, 40, 40);
  // Swapping 40 by 40 changes no bounds, so the layout has to follow from the change of kind
  // alone.
  Bar->SetKind(sbHorizontal);
  EXPECT_EQ(Bar->ViewInfo()->TopLeftArrowRect(), (TRect{0, 0, 17, 40}));
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->ViewInfo()->TopLeftArrowRect(), (TRect{0, 0, 40, 17}));
  // The arrow takes the last 17 of 40 pixels, hence the top at 23.
  EXPECT_EQ(Bar->ViewInfo()->BottomRightArrowRect(), (TRect{0, 23, 40, 40}));
}

// The scroll messages a parent reflects move the bar as its parts do;
// OnScroll may move it further, within the range.
TEST_F(cxScrollBarTest, ReflectedScrollCodesMoveThePosition) {
  // Each row starts from the position the row before it left. From 50, line up by 2 gives 48 and
  // line down 50 again; page up by 20 gives 30. A page down at 90 stays at 90.
  Bar->SetScrollParams(10, 90, 50, 0);
  Bar->SetSmallChange(2);
  Bar->SetLargeChange(20);
  Integer push = 0;
  // Replaces the fixture's logging handler. What it adds to Pos is clamped again: scTop gives 10,
  // a push of 500 would make 510, and the bar ends at 90.
  Bar->SetOnScroll([&](TObject*, TScrollCode, Integer& Pos) { Pos += push; });
  struct {
    TScrollCode Code;
    Integer Push, Expected;
  } cases[] = {{scLineUp, 0, 48}, {scLineDown, 0, 50},  {scPageUp, 0, 30},   {scPageDown, 0, 50},
               {scTop, 0, 10},    {scBottom, 0, 90},    {scPosition, 0, 90}, {scPageDown, 0, 90},
               {scTop, 500, 90},  {scBottom, -500, 10}, {scTrack, 7, 17}};
  for (const auto& c : cases) {
    push = c.Push;
    // The bar is horizontal and still obeys CN_VSCROLL: the code in the message decides, not the
    // direction of the message.
    Bar->Perform(c.Code == scTrack ? CN_HSCROLL : CN_VSCROLL, WPARAM(c.Code), 0);
    EXPECT_EQ(Bar->Position(), c.Expected) << int(c.Code) << " " << c.Push;
  }
}

// A skin draws the bar's edges: the framework's 3D look goes off while it is
// on, and the user's own choice comes back when it goes.
TEST_F(cxScrollBarTest, ASkinTurnsTheFrameworks3DLookOffAndKeepsTheUsers) {
  cxLookAndFeelPainters::PaintersManager()->Register(new TTestSkin);
  // A new bar, not laid out yet.
  auto* bar = new TcxScrollBar(Form);
  // The same object seen as its base type. The bar's Ctl3D hides the framework's, so this pointer
  // reads what the framework uses and bar reads what the user chose.
  TWinControl* framework = bar;
  bar->LookAndFeel()->SetNativeStyle(false);
  bar->LookAndFeel()->SetSkinName(u"TestSkin");
  ASSERT_NE(bar->LookAndFeel()->SkinPainter(), nullptr);
  EXPECT_FALSE(framework->Ctl3D());
  EXPECT_TRUE(bar->Ctl3D());
  // While the skin is on, the user's choice can change both ways, and the framework's value stays
  // off.
  bar->SetCtl3D(false);
  EXPECT_FALSE(bar->Ctl3D());
  bar->SetCtl3D(true);
  EXPECT_FALSE(framework->Ctl3D());
  EXPECT_TRUE(bar->Ctl3D());
  bar->LookAndFeel()->SetSkinName(u"");
  EXPECT_TRUE(framework->Ctl3D());
  // The other way round: a user who chose no 3D look must not get it back when the skin goes.
  bar->SetCtl3D(false);
  bar->LookAndFeel()->SetSkinName(u"TestSkin");
  bar->LookAndFeel()->SetSkinName(u"");
  EXPECT_FALSE(framework->Ctl3D());
  EXPECT_FALSE(bar->Ctl3D());
}

// A change of visual style or system colours measures the bar again.
TEST_F(cxScrollBarTest, AThemeChangeMeasuresTheSmallestThumbAgain) {
  TUxThemeFake theme;
  cxLookAndFeelPainters::PaintersManager()->Register(new TTestSkin);
  TTestSkin::MinThumb = 12;
  // Replaces the fixture's pointer only; the first bar stays on the form, which deletes both.
  Bar = NewBar(sbHorizontal, 10, 40, 200);  // hears the theme from its start
  Bar->LookAndFeel()->SetNativeStyle(false);
  Bar->LookAndFeel()->SetSkinName(u"TestSkin");
  Bar->SetScrollParams(0, 999, 0, 1);
  // A page of 1 in 1000 needs less than a pixel, so the thumb has the skin's smallest size, 17 +
  // 12 = 29.
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect(), (TRect{17, 0, 29, 17}));
  TTestSkin::MinThumb = 30;
  qvWm::NotifyThemeChange();
  // The notification alone is enough: nothing else touched the bar since the skin's answer
  // changed.
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailSize(), 30);
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect(), (TRect{17, 0, 47, 17}));
  // The value is static and would otherwise carry over into later tests.
  TTestSkin::MinThumb = 8;
}

// A form description keeps a bar's settings and events; a vertical bar is
// read back as it was drawn, not turned.
TEST_F(cxScrollBarTest, AFormKeepsTheBarsPublishedSettings) {
  // A list of names the bar must publish, so a setting that is dropped or renamed shows up here.
  cxPublished::ExpectPublished(Bar, {u"Align",
                                     u"Anchors",
                                     u"Constraints",
                                     u"Ctl3D",
                                     u"DragCursor",
                                     u"DragKind",
                                     u"DragMode",
                                     u"Enabled",
                                     u"Kind",
                                     u"LargeChange",
                                     u"LookAndFeel",
                                     u"Max",
                                     u"Min",
                                     u"PageSize",
                                     u"ParentCtl3D",
                                     u"ParentShowHint",
                                     u"PopupMenu",
                                     u"Position",
                                     u"ShowHint",
                                     u"SmallChange",
                                     u"UnlimitedTracking",
                                     u"Visible",
                                     u"OnContextPopup",
                                     u"OnChange",
                                     u"OnDragDrop",
                                     u"OnDragOver",
                                     u"OnEndDock",
                                     u"OnEndDrag",
                                     u"OnEnter",
                                     u"OnExit",
                                     u"OnKeyDown",
                                     u"OnKeyPress",
                                     u"OnKeyUp",
                                     u"OnScroll",
                                     u"OnStartDock",
                                     u"OnStartDrag"});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Bars");
  auto* saved = new TcxScrollBar(written.get());
  saved->SetParent(written.get());
  // The name is how the bar is found again in the form that is read back.
  saved->SetName(u"Zoom");
  saved->SetKind(sbVertical);
  saved->SetBounds(5, 6, 17, 150);
  // Values away from the defaults, with a negative minimum, so that a setting lost on the way
  // can't pass unnoticed.
  saved->SetScrollParams(-40, 200, 120, 30);
  saved->SetLargeChange(15);
  saved->SetSmallChange(3);
  saved->SetUnlimitedTracking(true);
  saved->SetCtl3D(false);
  auto* plain = new TcxScrollBar(written.get());
  plain->SetParent(written.get());
  plain->SetName(u"Plain");
  cxPublished::GiveSettings(plain);
  // The written form is moved into the call, so saved and plain are not used after it.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxScrollBar*>(read->FindComponent(u"Zoom"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Kind(), sbVertical);
  // 17 wide and 150 high, as set. Had reading the kind swapped the sides, the bar would come back
  // 150 by 17.
  EXPECT_EQ(loaded->BoundsRect(), (TRect{5, 6, 22, 156}));
  EXPECT_EQ(loaded->ViewInfo()->BottomRightArrowRect(), (TRect{0, 133, 17, 150}));
  EXPECT_EQ(loaded->Min(), -40);
  EXPECT_EQ(loaded->Max(), 200);
  EXPECT_EQ(loaded->PageSize(), 30);
  EXPECT_EQ(loaded->Position(), 120);
  EXPECT_EQ(loaded->LargeChange(), 15);
  EXPECT_EQ(loaded->SmallChange(), 3);
  EXPECT_TRUE(loaded->UnlimitedTracking());
  EXPECT_FALSE(loaded->Ctl3D());
  // Setting Ctl3D on the bar itself ended its following of the parent, and that has to survive the
  // reading too.
  EXPECT_FALSE(loaded->ParentCtl3D());
  // A bar that follows its parent's 3D look still does.
  auto* other = cxPublished::FindWithSettings<TcxScrollBar>(read.get(), u"Plain");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->ParentCtl3D());
}

// Times since the press: nothing more by 395 ms, the first repeat by 405, one more by 465 and two
// more by 585, which fits repeats at 400, 460, 520 and 580 ms.
TEST_F(cxScrollBarTest, HeldArrowRepeatsAfterADelayAndPausesOffTheArrow) {
  Press(190, 8);
  EXPECT_EQ(Bar->Position(), 1);  // at once
  Wait(395);
  EXPECT_EQ(Bar->Position(), 1);
  Wait(10);
  EXPECT_EQ(Bar->Position(), 2);  // after 400 ms
  Wait(60);
  EXPECT_EQ(Bar->Position(), 3);
  Wait(120);
  EXPECT_EQ(Bar->Position(), 5);  // every 60 ms
  MoveTo(100, 8);                 // off the arrow: paused
  Wait(200);
  EXPECT_EQ(Bar->Position(), 5);
  MoveTo(190, 8);  // back on it: resumed
  Wait(65);
  EXPECT_EQ(Bar->Position(), 6);
  Release();
  Wait(200);
  EXPECT_EQ(Bar->Position(), 6);
  EXPECT_FALSE(Bar->Timer()->Enabled());
  EXPECT_EQ(Bar->State().PressedPart, sbpNone);
  // The button is up but the mouse is still over the arrow, so the arrow is hot though no longer
  // pressed.
  EXPECT_EQ(Bar->State().HotPart, sbpLineDown);
}

// A drag that leaves the bar too far behind returns to where it began, unless tracking is
// unlimited, in which case it goes on to the end of the range.
TEST_F(cxScrollBarTest, DraggedThumbSnapsBackBeyondTheMarginUnlessUnlimited) {
  for (bool unlimited : {false, true}) {
    SCOPED_TRACE(unlimited);
    Bar->SetUnlimitedTracking(unlimited);
    Bar->SetScrollParams(0, 100, 20, 0);  // thumb 47..64
    // Drops the change event that setting the range may have caused, so the log holds the drag
    // alone.
    Codes();
    Press(50, 8);
    MoveTo(120, 8);
    const Integer followed = Bar->Position();
    EXPECT_GT(followed, 20);
    MoveTo(240, 8);  // 40 pixels beyond the end of the bar
    if (unlimited) {
      EXPECT_EQ(Bar->Position(), 100);
      EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Right, 183);
      // Following the mouse is reported as tracking and not as a change, even over the whole
      // range.
      EXPECT_EQ(Codes().find("change"), std::string::npos);
    } else {
      EXPECT_EQ(Bar->Position(), 20);
      EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Left, 47);
      EXPECT_NE(Codes().find("change"), std::string::npos);  // the snap-back is a real change
    }
    Release();
    Bar->SetPosition(20);
  }
}

// The press reports the unmoved 20. Ten pixels of drag put the thumb 40 pixels into its 149 of
// travel, which is 26.8 and so 27; twenty give 50, which is 33.6 and so 34.
TEST_F(cxScrollBarTest, ThumbDragReportsTrackThenPositionAndEndWithoutChange) {
  Bar->SetScrollParams(0, 100, 20, 0);
  Codes();
  Press(50, 8);
  MoveTo(60, 8);
  MoveTo(70, 8);
  MoveTo(70, 30);  // across the bar, within the margin: no change
  EXPECT_EQ(Bar->Position(), 34);
  Release();
  EXPECT_EQ(Codes(), Track + ":20 " + Track + ":27 " + Track + ":34 " + Position + ":34 " + EndScroll + ":34");
  EXPECT_EQ(Bar->Position(), 34);
  // Position 34 lies 50.66 pixels into the travel, rounded to 51, so the thumb rests at 17 + 51 =
  // 68, while 20 pixels of drag from 47 had led to 67.
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Left, 68);  // placed again from the position
}

TEST_F(cxScrollBarTest, DisablingOrHidingMidPressEndsTheOperation) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    Press(190, 8);
    // The log's position is compared with the bar's current one because the second round starts
    // where the first one stopped.
    EXPECT_EQ(Codes(), LineDown + ":" + std::to_string(Bar->Position()) + " change");
    if (hide)
      Bar->SetVisible(false);
    else
      Bar->SetEnabled(false);
    // Ending the operation reports one scEndScroll with the position unchanged, although the
    // button is still down.
    EXPECT_EQ(Codes(), EndScroll + ":" + std::to_string(Bar->Position()));
    EXPECT_FALSE(Bar->Timer()->Enabled());
    EXPECT_EQ(Bar->State().PressedPart, sbpNone);
    // The driver's button is still held from the press and has to come up before the next round.
    Release();
    Bar->SetVisible(true);
    Bar->SetEnabled(true);
    Application->ProcessMessages();
  }
}

// Both kinds worked by clicks, for a person to look at.
TEST_F(cxScrollBarTest, FormWithBothKindsAsPng) {
  Bar->SetScrollParams(0, 99, 0, 25);
  auto* vbar = NewBar(sbVertical, 260, 10, 180);
  vbar->SetScrollParams(0, 100, 0, 0);
  Application->ProcessMessages();
  Press(190, 8);  // line down, then page down twice
  Release();
  Press(150, 8);
  Release();
  Press(150, 8);
  Release();
  EXPECT_EQ(Bar->Position(), 3);
  // The middle of the vertical bar lies below its thumb, which at position 0 sits right under the
  // top arrow, so the click pages down.
  const TPoint p = vbar->ClientToScreen({8, 100});
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  EXPECT_EQ(vbar->Position(), 1);  // a page step of the default large change
  // The click leaves the mouse where it was, so the part under it stays hot.
  EXPECT_EQ(vbar->State().HotPart, sbpPageDown);
  // At position 3 with a page of 25 the thumb covers about 22 to 64, so x = 40 is on it.
  MoveTo(40, 8);  // hot thumb of the horizontal bar; the vertical one is left
  EXPECT_EQ(vbar->State().HotPart, sbpNone);
  EXPECT_EQ(Bar->State().HotPart, sbpThumbnail);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "scrollbars.png"));
}

}  // namespace
