/*
 * Exercises the status bar on a headless window driver, from panel layout and painters to
 * streaming and mouse input. The fixture puts a named bar on a form, and a test adds panels, shows
 * the form and pumps messages. Results are then read from the bar's view info, from the pixels of
 * the form's surface or from the events that simulated clicks raise. Pixels and hit tests need the
 * form's window on the driver, so Show comes before them, and a later change to the look needs a
 * repaint with another pump. The painter tests instead draw straight onto memory canvases through
 * painter classes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/platform/GdiTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/statusbar/zqStatusBar.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace {

// A form class of its own gives the streaming test a registered name: the text written for the
// form is read back into a second TStatusBarForm.
class TStatusBarForm : public TForm {
  QV_CLASS(TStatusBarForm, TForm)
 public:
  using TForm::TForm;
};

}  // namespace

QV_CLASS_IMPL(TStatusBarForm, TForm)

namespace {

// A sizeable 320 x 120 form at (60, 60) with a status bar at its bottom.
class StatusBar : public ::testing::Test {
 protected:
  // The window manager and the unit list are emptied first, so that nothing from an earlier test
  // is still registered when the status bar's unit is added and InitializeUnits runs. The form and
  // the bar come last because they need the initialized units. The bar is owned by the form as
  // well as parented to it, and it gets a name so that it can be found again after streaming.
  void SetUp() override {
    qvWm::ResetForTests();
    qvUnits::Clear();
    zqStatusBar::RegisterUnit();
    InitializeUnits();
    RegisterClass(TStatusBarForm::StaticClass());
    Drv = &qvHeadless::Driver();
    Form = new TStatusBarForm(nullptr);
    Form->SetBounds(60, 60, 320, 120);
    Bar = new TzqStatusBar(Form);
    Bar->SetName(u"Bar");
    Bar->SetParent(Form);
  }
  // Undoes SetUp in reverse. Deleting the form also frees the bar it owns, and this happens while
  // the units are still initialized. The loop then frees forms that a test left on the screen
  // before the window manager is reset.
  void TearDown() override {
    delete Form;
    UnRegisterClass(TStatusBarForm::StaticClass());
    if (UnitsInitialized()) FinalizeUnits();
    qvUnits::Clear();
    while (Screen->CustomFormCount() > 0) delete Screen->CustomForms(0);
    qvWm::ResetForTests();
  }
  // Pumping the queue after Show lets the pending paint messages run, so that PixelAt reads a
  // drawn bar.
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }
  // The defaults give a fixed panel without text. The returned panel belongs to the bar's
  // collection, so tests don't free it unless they want it gone.
  TzqStatusBarPanel* AddPanel(Integer AWidth, bool AFixed = true, const String& AText = String()) {
    TzqStatusBarPanel* panel = Bar->Panels()->Add();
    panel->SetWidth(AWidth);
    panel->SetFixed(AFixed);
    panel->SetText(AText);
    return panel;
  }
  // The index counts the panels in the view info, which leaves out hidden ones. It matches the
  // collection's index only as long as no earlier panel is hidden.
  TRect PanelRect(Integer AIndex) { return Bar->ViewInfo()->GetPanelViewInfo(AIndex)->Bounds(); }
  TPoint BarToScreen(Integer X, Integer Y) { return Bar->ClientToScreen(TPoint{X, Y}); }
  // The colour the display shows at a point of the bar.
  TColor PixelAt(Integer X, Integer Y) {
    // The bar's pixels are looked up in the form's surface. The point therefore goes through
    // screen coordinates and is made relative to the surface's corner, and the pixels are stored
    // row by row.
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form->Handle());
    const TPoint p = BarToScreen(X, Y);
    const uint32_t px = s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)];
    // The surface keeps red in the high byte and TColor keeps it in the low one, so the two outer
    // bytes change places: 0xFF0000 becomes 0x0000FF, which is clRed.
    return TColor(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));
  }
  // WM_NCHITTEST carries screen coordinates, so the client point is converted before it is packed.
  // The message goes to the bar's own window, not to the form's.
  LRESULT HitTest(Integer X, Integer Y) {
    const TPoint p = BarToScreen(X, Y);
    return SendMessageW(Bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
  }

  THeadlessDriver* Drv = nullptr;
  TStatusBarForm* Form = nullptr;
  TzqStatusBar* Bar = nullptr;
};

// Checks the edges of the panels in client coordinates. The client width is read after Show
// because two of the expected edges are computed from it.
TEST_F(StatusBar, PanelsAreLaidOutByWidthAndFixedFlagsWithTheGripOnTheLast) {
  Show();
  const Integer w = Bar->ClientWidth();
  ASSERT_TRUE(Bar->IsSizeGripVisible());
  // One layout: the width and fixed flag of the panels, the left and right edges they should get,
  // and whether the last panel runs into the grip.
  struct Case {
    const char* name;
    std::vector<std::pair<Integer, bool>> panels;
    std::vector<std::pair<Integer, Integer>> rects;  // left, right; -1 = the bar's width
    bool overlapped;
  };
  // Panels stand 2 pixels apart. With widths 50 and 60 the first one ends at 50 + 2 = 52 and the
  // next starts at 54. In the stretching case the last panel takes 60 + 2 + 16 = 78 pixels, so it
  // starts at w - 78 and the first gets what is left before the gap, ending at w - 80.
  const std::vector<Case> cases = {
      // Text panels are 2 wider than their Width, the last one also by the grip.
      {"all fixed: the last stretches", {{50, true}, {60, true}}, {{0, 52}, {54, -1}}, false},
      {"a stretching first panel", {{50, false}, {60, true}}, {{0, w - 2 - 78}, {w - 78, -1}}, false},
      {"one panel", {{40, true}}, {{0, -1}}, false},
      {"too wide overlaps the grip", {{200, true}, {200, true}}, {{0, 202}, {204, -1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same bar serves all the cases, so the panels of the previous case have to go first.
    Bar->Panels()->Clear();
    for (const auto& [width, fixed] : c.panels) AddPanel(width, fixed);
    // An ASSERT, because the loop below asks for a panel at each expected index.
    ASSERT_EQ(Integer(c.rects.size()), Bar->ViewInfo()->PanelCount());
    for (size_t i = 0; i < c.rects.size(); ++i) {
      const TRect r = PanelRect(Integer(i));
      EXPECT_EQ(c.rects[i].first, r.Left) << i;
      // A right edge of -1 means the bar's full width. In the overlapping case the last panel's
      // right edge is left unchecked; there the overlap flag below is what counts.
      if (c.rects[i].second >= 0) {
        EXPECT_EQ(c.rects[i].second, r.Right) << i;
      } else if (!c.overlapped) {
        EXPECT_EQ(w, r.Right) << i;
      }
      EXPECT_EQ(2, r.Top);
      EXPECT_EQ(Bar->ClientHeight(), r.Bottom);
    }
    EXPECT_EQ(c.overlapped, Bar->ViewInfo()->SizeGripOvelapped());
  }
}

// Hiding a panel takes it out of the view info but not out of the collection, and the grip's width
// belongs to the last item of the collection, not to the last visible panel.
TEST_F(StatusBar, HiddenPanelsAndTheGripWidthOfTheLastItem) {
  Show();
  TzqStatusBarPanel* first = AddPanel(50);
  TzqStatusBarPanel* last = AddPanel(40);
  last->SetVisible(false);
  // The last item gets the grip even when hidden; a visible panel before it does not.
  EXPECT_EQ(52, first->GetRealWidth());
  // 40 for the width, 2 for the text style and 16 for the grip, although this panel is hidden.
  EXPECT_EQ(42 + 16, last->GetRealWidth());
  EXPECT_EQ(1, Bar->ViewInfo()->PanelCount());
  first->SetVisible(false);
  EXPECT_EQ(0, Bar->ViewInfo()->PanelCount());
  EXPECT_FALSE(Bar->ViewInfo()->SizeGripOvelapped());
  // No visible panel: one lowered empty panel over the inner area.
  Bar->Repaint();
  Application->ProcessMessages();
  // Row 2 is the top edge of the inner area, where a lowered border shows its shadow colour. Row
  // 10 lies inside the border and shows the plain face colour.
  EXPECT_EQ(ColorToRGB(clBtnShadow), PixelAt(10, 2));
  EXPECT_EQ(ColorToRGB(clBtnFace), PixelAt(10, 10));
}

// Width and minimum are kept consistent whichever is set last: a width of 10 under a minimum of 30
// becomes 30, and raising the minimum to 80 pulls the width up with it. A negative minimum becomes
// 0.
TEST_F(StatusBar, WidthSettersKeepTheMinimumAndUnknownStylesLeaveThePanelPlain) {
  TzqStatusBarPanel* p = AddPanel(50);
  p->SetMinWidth(30);
  p->SetWidth(10);
  EXPECT_EQ(30, p->Width());
  p->SetMinWidth(80);
  EXPECT_EQ(80, p->Width());
  EXPECT_EQ(80, p->MinWidth());
  p->SetMinWidth(-5);
  EXPECT_EQ(0, p->MinWidth());
  // A panel of the default width raised by its minimum answers, stores and lays out the raised width.
  TzqStatusBarPanel* fresh = Bar->Panels()->Add();
  // This panel makes sure that fresh is not the last one; otherwise the grip's width could be
  // added to the 92 pixels expected below.
  TzqStatusBarPanel* last = Bar->Panels()->Add();
  fresh->SetMinWidth(90);
  EXPECT_EQ(90, fresh->Width());
  EXPECT_TRUE(fresh->IsWidthStored());
  EXPECT_EQ(90 + 2, fresh->GetRealWidth());
  EXPECT_EQ(90 + 2, Bar->ViewInfo()->GetPanelViewInfo(1)->Bounds().Width());
  // Freeing the two panels takes them out of the collection, so p is again the only panel and
  // fills the bar in the checks that follow.
  delete last;
  delete fresh;

  EXPECT_EQ(u"TzqStatusBarTextPanelStyle", p->PanelStyleClassName());
  // An unknown class name is no error. It drops the current style, so code that uses PanelStyle
  // has to be ready for null.
  p->SetPanelStyleClassName(u"TzqNoSuchPanelStyle");
  EXPECT_EQ(nullptr, p->PanelStyle());
  EXPECT_EQ(u"", p->PanelStyleClassName());
  EXPECT_EQ(80, p->GetRealWidth());  // no style adds nothing
  // Without a style nothing is painted over the bar's own colour, so red must show through inside
  // the panel.
  Bar->SetColor(clRed);
  Show();
  EXPECT_EQ(ColorToRGB(clRed), PixelAt(20, 10));
}

// Assign copies the text, flags, bevel, style settings and event handlers. A width or minimum that
// the source does not store resets the target's own value to the default instead of leaving it.
TEST_F(StatusBar, CopyingAPanelTakesItsStyleFlagsAndOnlyTheWidthsItStores) {
  TzqStatusBarPanel* source = AddPanel(120, false, u"Source");
  source->SetBevel(zqpbRaised);
  source->SetVisible(false);
  // The image index lives in the style object and not in the panel, so it shows whether the
  // style's contents are copied along with its class.
  static_cast<TzqStatusBarTextPanelStyle*>(source->PanelStyle())->SetImageIndex(3);
  Integer clicks = 0;
  source->SetOnClick([&](TObject*) { ++clicks; });
  TzqStatusBarPanel* target = Bar->Panels()->Add();
  // The target gets a minimum of its own first. If Assign merely skipped values the source doesn't
  // store, this 40 would survive and the check for 20 would fail.
  target->SetMinWidth(40);
  target->SetWidth(70);
  target->Assign(source);
  EXPECT_EQ(u"Source", target->Text());
  EXPECT_EQ(zqpbRaised, target->Bevel());
  EXPECT_FALSE(target->Visible());
  EXPECT_FALSE(target->Fixed());
  EXPECT_EQ(120, target->Width());
  EXPECT_EQ(3, static_cast<TzqStatusBarTextPanelStyle*>(target->PanelStyle())->ImageIndex());
  // The source never set a minimum: the copy goes back to the default one.
  EXPECT_FALSE(target->IsMinWidthStored());
  EXPECT_EQ(20, target->MinWidth());
  // The handler was set on the source alone, so a count of 1 after clicking the target proves that
  // the event came along.
  target->PanelClick();
  EXPECT_EQ(1, clicks);

  // Inserting clamps the index to the collection.
  EXPECT_EQ(0, Bar->Panels()->Insert(-3)->Index());
  // the panel is made before the count is read: arguments have no order
  const Integer last = Bar->Panels()->Insert(99)->Index();
  // Index 99 lies beyond the end, so the new panel becomes the last one.
  EXPECT_EQ(Bar->Panels()->Count() - 1, last);
}

// The grip needs a form that is both sizeable and in its normal state, with the bar's own SizeGrip
// switched on. Visibility and hit testing have to agree, or the user could size a form by a grip
// that isn't drawn.
TEST_F(StatusBar, TheGripShowsAndSizesOnlyOnANormalSizeableForm) {
  AddPanel(50);
  Show();
  const Integer w = Bar->ClientWidth(), h = Bar->ClientHeight();
  EXPECT_TRUE(Bar->IsSizeGripVisible());
  EXPECT_EQ(HTBOTTOMRIGHT, HitTest(w - 3, h - 3));
  // The sensitive corner is 18 pixels square: 18 pixels from the right and bottom edges still hits
  // it, one column further left no longer does.
  EXPECT_EQ(HTBOTTOMRIGHT, HitTest(w - 18, h - 18));
  EXPECT_NE(HTBOTTOMRIGHT, HitTest(w - 19, h - 3));

  struct Case {
    const char* name;
    TFormBorderStyle border;
    TWindowState state;
  };
  // Each case breaks one condition and keeps the other, so a failure points to the condition that
  // was ignored.
  for (const Case& c : {Case{"maximized", bsSizeable, wsMaximized}, Case{"minimized", bsSizeable, wsMinimized},
                        Case{"not sizeable", bsSingle, wsNormal}}) {
    SCOPED_TRACE(c.name);
    Form->SetBorderStyle(c.border);
    Form->SetWindowState(c.state);
    Application->ProcessMessages();
    EXPECT_FALSE(Bar->IsSizeGripVisible());
    EXPECT_NE(HTBOTTOMRIGHT, HitTest(Bar->ClientWidth() - 3, Bar->ClientHeight() - 3));
    // Puts the form back to normal and sizeable, so that the next case starts with a visible grip
    // and differs from that in one property.
    Form->SetWindowState(wsNormal);
    Form->SetBorderStyle(bsSizeable);
    Application->ProcessMessages();
  }
  // The form qualifies again at this point, so the bar's own switch is the one thing that hides
  // the grip.
  Bar->SetSizeGrip(false);
  EXPECT_FALSE(Bar->IsSizeGripVisible());
}

// A click goes to the panel whose bounds contain the mouse, and the handlers log their names so
// that the order can be checked too.
TEST_F(StatusBar, ClicksReachThePanelUnderTheMouse) {
  TzqStatusBarPanel* first = AddPanel(50);
  TzqStatusBarPanel* second = AddPanel(50);
  std::vector<std::string> events;
  first->SetOnClick([&](TObject*) { events.push_back("click 1"); });
  second->SetOnClick([&](TObject*) { events.push_back("click 2"); });
  second->SetOnDblClick([&](TObject*) { events.push_back("dblclick 2"); });
  Show();
  // The first panel covers 0 to 52 and the second starts at 54, so x = 80 lies in the second. Two
  // clicks in a row on this same spot make a double click.
  const TPoint p = BarToScreen(80, 10);
  Drv->Click(p.X, p.Y);
  Drv->Click(p.X, p.Y);
  Application->ProcessMessages();
  // The second press is the double click; its release clicks again.
  EXPECT_EQ((std::vector<std::string>{"click 2", "dblclick 2", "click 2"}), events);
  events.clear();
  // x = 10 lies in the first panel. The log was cleared before, so the single entry also shows
  // that the second panel hears nothing of this click.
  const TPoint q = BarToScreen(10, 10);
  Drv->Click(q.X, q.Y);
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<std::string>{"click 1"}), events);
}

// The handler receives the text by reference and what it leaves there is what gets drawn. The test
// compares the painted pixels with and without a handler that empties the text.
TEST_F(StatusBar, OnGetTextGetsTheTextRectAndMayReplaceTheText) {
  TzqStatusBarPanel* panel = AddPanel(120, true, u"WWWWWWWW");
  AddPanel(50);  // the grip stays out of the text panel
  auto* style = static_cast<TzqStatusBarTextPanelStyle*>(panel->PanelStyle());
  // Looks the event up by name in the style's published properties and expects it to be of the
  // method kind, as event properties are.
  const TPropInfo* event = GetPropInfo(style, u"OnGetText");
  ASSERT_NE(nullptr, event);
  EXPECT_EQ(tkMethod, event->Kind);
  Show();
  const TRect R = PanelRect(0);
  // Repaints and counts the pixels inside the panel that differ from the face colour. Three pixels
  // are left out on all sides so that the border doesn't count as text.
  auto inked = [&] {
    Bar->Repaint();
    Application->ProcessMessages();
    Integer n = 0;
    for (Integer y = R.Top + 3; y < R.Bottom - 3; ++y)
      for (Integer x = R.Left + 3; x < R.Right - 3; ++x) n += PixelAt(x, y) != TColor(ColorToRGB(clBtnFace));
    return n;
  };
  EXPECT_GT(inked(), 0);
  std::vector<std::pair<TRect, String>> asked;
  // Records what it was given before emptying the reference. The order matters, because afterwards
  // the panel's text could no longer be read from AText.
  style->SetOnGetText([&](TObject* Sender, const TRect& ARect, String& AText) {
    EXPECT_EQ(static_cast<TObject*>(style), Sender);
    asked.emplace_back(ARect, AText);
    AText = String();
  });
  EXPECT_EQ(0, inked());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(u"WWWWWWWW", asked.back().second);
  // The text's rectangle: the panel's content less 2 pixels on either side.
  EXPECT_GT(asked.back().first.Left, R.Left);
  EXPECT_LT(asked.back().first.Right, R.Right);
}

// At most one panel of a bar shows hints: switching AutoHint on for the second panel switches it
// off for the first.
TEST_F(StatusBar, HintsGoToTheOneAutoHintPanelOrToOnHint) {
  TzqStatusBarPanel* first = AddPanel(50);
  TzqStatusBarPanel* second = AddPanel(50);
  auto style = [](TzqStatusBarPanel* p) { return static_cast<TzqStatusBarTextPanelStyle*>(p->PanelStyle()); };
  style(first)->SetAutoHint(true);
  style(second)->SetAutoHint(true);
  EXPECT_FALSE(style(first)->AutoHint());
  EXPECT_TRUE(style(second)->AutoHint());

  THintAction action(nullptr);
  action.SetHint(u"Converting the clip");
  // A result of true tells the caller that the bar has handled the hint action; the text has then
  // gone to the AutoHint panel.
  EXPECT_TRUE(Bar->ExecuteAction(&action));
  EXPECT_EQ(u"Converting the clip", second->Text());
  EXPECT_EQ(u"", first->Text());

  Integer hints = 0;
  // With OnHint assigned the handler is called in place of the panel's update, so the panel keeps
  // its earlier text. Calls count only if the sender is the bar itself.
  Bar->SetOnHint([&](TObject* Sender) { hints += Sender == Bar; });
  action.SetHint(u"Done");
  Bar->ExecuteAction(&action);
  EXPECT_EQ(1, hints);
  EXPECT_EQ(u"Converting the clip", second->Text());

  // Without an AutoHint panel the bar declines the action. The OnHint handler is still assigned
  // but isn't called, so the count stays at 1.
  style(second)->SetAutoHint(false);
  EXPECT_FALSE(Bar->ExecuteAction(&action));
  EXPECT_EQ(1, hints);
}

// An explicit paint style decides alone, while stpsUseLookAndFeel hands the choice to the
// look-and-feel's kind. The first rows pair a style with a kind that would pick another painter,
// to show which of the two wins.
TEST_F(StatusBar, PaintStyleAndLookAndFeelChooseThePainter) {
  struct Case {
    TzqStatusBarPaintStyle style;
    TcxLookAndFeelKind kind;
    const char16_t* painter;
  };
  const Case cases[] = {
      {stpsStandard, lfOffice11, u"TzqStatusBarStandardPainter"},
      {stpsFlat, lfStandard, u"TzqStatusBarFlatPainter"},
      {stpsOffice11, lfStandard, u"TzqStatusBarOffice11Painter"},
      // Without visual styles the XP style falls back to the standard painter.
      {stpsXP, lfStandard, u"TzqStatusBarStandardPainter"},
      {stpsUseLookAndFeel, lfFlat, u"TzqStatusBarStandardPainter"},
      {stpsUseLookAndFeel, lfStandard, u"TzqStatusBarStandardPainter"},
      {stpsUseLookAndFeel, lfUltraFlat, u"TzqStatusBarFlatPainter"},
      {stpsUseLookAndFeel, lfOffice11, u"TzqStatusBarOffice11Painter"},
  };
  // Native style is on for the whole table. No visual styles are available here, so it must not
  // change the painter in any row.
  Bar->LookAndFeel()->SetNativeStyle(true);
  for (const Case& c : cases) {
    Bar->LookAndFeel()->SetKind(c.kind);
    Bar->SetPaintStyle(c.style);
    EXPECT_EQ(String(c.painter), String(Bar->Painter()->ClassName())) << int(c.style) << " " << int(c.kind);
  }
}

// Painters are used here through their class references, without creating one. The bar is passed
// in for its settings, such as the border width.
TEST_F(StatusBar, PainterMetricsAndBorders) {
  Bar->SetBorderWidth(3);
  auto extents = [&](TzqStatusBarPainterClass p) {
    const TRect r = p->ContentExtents(Bar);
    return std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom};
  };
  // The standard painter adds the border width on each side and 2 more at the top: 3, 3 + 2 = 5,
  // 3, 3. The Office 11 and XP painters ignore the width and keep their fixed extents.
  EXPECT_EQ((std::vector<Integer>{3, 5, 3, 3}), extents(TzqStatusBarStandardPainter::Class()));
  EXPECT_EQ((std::vector<Integer>{1, 1, 1, 1}), extents(TzqStatusBarOffice11Painter::Class()));
  EXPECT_EQ((std::vector<Integer>{0, 2, 0, 0}), extents(TzqStatusBarXPPainter::Class()));
  Bar->SetBorderWidth(-4);
  EXPECT_EQ(0, Bar->BorderWidth());

  // zqpbNone draws nothing and leaves R as it is, in every painter.
  TTestCanvas surface(40, 30);
  // The canvas is tied to the test surface's device context, so what a painter draws can be read
  // back with GetPixel.
  TCanvas plain;
  plain.SetHandle(surface.DC);
  TcxCanvas canvas(&plain);
  for (TzqStatusBarPainterClass p : {TzqStatusBarStandardPainter::Class(), TzqStatusBarFlatPainter::Class(),
                                     TzqStatusBarOffice11Painter::Class(), TzqStatusBarXPPainter::Class()}) {
    SCOPED_TRACE(
        std::string(p->ClassName(), p->ClassName() + std::char_traits<char16_t>::length(p->ClassName())).c_str());
    // Red is used as a marker: were a border drawn at (5, 5), the corner of R, the marker would be
    // gone.
    canvas.FillRect(TRect{0, 0, 40, 20}, clRed);
    TRect r{5, 5, 30, 15};
    p->DrawPanelBorder(Bar, zqpbNone, r, &canvas);
    EXPECT_EQ((TRect{5, 5, 30, 15}), r);
    EXPECT_EQ(ColorToRGB(clRed), GetPixel(canvas.Handle(), 5, 5) & 0xFFFFFF);
  }

  // The overlapped grip clears one more column to its right.
  Bar->SetColor(clBtnFace);
  for (bool overlapped : {false, true}) {
    SCOPED_TRACE(overlapped);
    // Drawing the grip takes its area out of the clip region. Saving and restoring the region
    // around each pass lets the next one fill the whole canvas again.
    canvas.SaveClipRegion();
    TcxCanvas& gc = canvas;
    gc.FillRect(TRect{0, 0, 40, 30}, clRed);
    TzqStatusBarStandardPainter::Class()->DrawSizeGrip(Bar, &gc, overlapped, TRect{0, 0, 30, 20});
    // R' = (1, 1, 29, 19): the grip is (13, 3, 29, 19); row 5 is above the 12-pixel line
    // that closes the grip on the right.
    EXPECT_EQ(ColorToRGB(clRed), GetPixel(gc.Handle(), 12, 5) & 0xFFFFFF);
    // The grip ends before column 29, so this pixel stays red normally. With the overlapped flag
    // set, the extra column is cleared and the red must be gone.
    EXPECT_EQ(!overlapped, ColorToRGB(clRed) == (GetPixel(gc.Handle(), 29, 5) & 0xFFFFFF));
    canvas.RestoreClipRegion();
  }
}

// Compares the painter's grip pixel by pixel with one drawn by DrawFrameControl. Both bitmaps
// start with the same background, so a difference can only come from the grip.
TEST_F(StatusBar, TheGripDrawsTheSameOnABitmapOutsideAnyWindow) {
  Bar->SetColor(clBtnFace);
  // What the system's grip looks like on the bar's colour.
  TBitmap expected;
  expected.SetPixelFormat(pf32bit);
  expected.SetSize(40, 30);
  expected.Canvas()->Brush()->SetColor(clBtnFace);
  expected.Canvas()->FillRect(TRect{0, 0, 40, 30});
  // R' = (1, 1, 29, 19): the grip is (13, 3, 29, 19)
  RECT grip{13, 3, 29, 19};
  DrawFrameControl(expected.Canvas()->Handle(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  TBitmap drawn;
  drawn.SetPixelFormat(pf32bit);
  drawn.SetSize(40, 30);
  drawn.Canvas()->Brush()->SetColor(clBtnFace);
  drawn.Canvas()->FillRect(TRect{0, 0, 40, 30});
  TcxCanvas canvas(drawn.Canvas());
  // The painter leaves the grip out of the clip for what is drawn after it;
  // read back through that clip, every pixel of it would answer "invalid".
  canvas.SaveClipRegion();
  TzqStatusBarStandardPainter::Class()->DrawSizeGrip(Bar, &canvas, false, TRect{0, 0, 30, 20});
  canvas.RestoreClipRegion();
  // The dark count guards against an empty comparison: two bitmaps without a grip would also show
  // no difference.
  Integer differing = 0, dark = 0;
  for (Integer y = grip.Top; y < grip.Bottom; ++y)
    for (Integer x = grip.Left; x < grip.Right; ++x) {
      const COLORREF want = GetPixel(expected.Canvas()->Handle(), x, y) & 0xFFFFFF;
      differing += want != (GetPixel(drawn.Canvas()->Handle(), x, y) & 0xFFFFFF);
      dark += want == ColorToRGB(clBtnShadow);
    }
  EXPECT_GT(dark, 0);
  EXPECT_EQ(0, differing);
}

// Setting ADone to true in OnDrawPanel stops the panel's own fill and text, but the border is
// still drawn. A handler therefore has to paint the whole content itself.
TEST_F(StatusBar, ADoneOnDrawPanelKeepsOnlyTheBorder) {
  TzqStatusBarPanel* panel = AddPanel(60, true, u"Ready");
  // The red comes from the panel's style, not from the bar, so its absence later shows that the
  // style's drawing was skipped.
  panel->PanelStyle()->SetColor(clRed);
  AddPanel(60);
  Show();
  // (50, 10) lies inside the panel, right of its text.
  EXPECT_EQ(ColorToRGB(clRed), PixelAt(50, 10));
  panel->SetOnDrawPanel([](TzqStatusBarPanel*, TcxCanvas*, const TRect&, bool& ADone) { ADone = true; });
  Bar->Repaint();
  Application->ProcessMessages();
  // (0, 2) is the top left corner of the panel, where the lowered border starts with the shadow
  // colour.
  EXPECT_EQ(ColorToRGB(clBtnShadow), PixelAt(0, 2));
  EXPECT_NE(ColorToRGB(clRed), PixelAt(50, 10));
}

// Writes the form to a binary stream, turns that into text and reads the text into a second form.
// The three panels differ in what they store: a minimum width, no style with a reading direction
// of its own, and a hidden panel with an image.
TEST_F(StatusBar, AFormRoundTripKeepsPanelsWidthsAndStyles) {
  AddPanel(70, true, u"Ready")->SetMinWidth(30);
  TzqStatusBarPanel* plain = AddPanel(40, false, u"Plain");
  // Setting a mode of its own also detaches the panel from the bar's mode, which is why
  // ParentBiDiMode is expected to be false after loading.
  plain->SetBiDiMode(bdRightToLeft);
  plain->SetPanelStyleClassName(String());
  TzqStatusBarPanel* hidden = AddPanel(90);
  hidden->SetVisible(false);
  static_cast<TzqStatusBarTextPanelStyle*>(hidden->PanelStyle())->SetImageIndex(2);
  Bar->SetPaintStyle(stpsOffice11);
  TMemoryStream stream;
  WriteComponentToStream(&stream, Form);
  const std::string binary(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  const String text = ObjectBinaryToText(binary);

  auto* copy = static_cast<TStatusBarForm*>(ReadComponentFromText(text, new TStatusBarForm(nullptr)));
  // The copy has no owner that would free it, so the pointer does this when the test ends, before
  // TearDown finalizes the units.
  std::unique_ptr<TStatusBarForm> owner(copy);
  auto* bar = static_cast<TzqStatusBar*>(copy->FindComponent(u"Bar"));
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(stpsOffice11, bar->PaintStyle());
  ASSERT_EQ(3, bar->Panels()->Count());
  TzqStatusBarPanel* p0 = bar->Panels()->Items(0);
  EXPECT_EQ(u"Ready", p0->Text());
  EXPECT_EQ(70, p0->Width());
  EXPECT_EQ(30, p0->MinWidth());
  EXPECT_EQ(u"TzqStatusBarTextPanelStyle", p0->PanelStyleClassName());
  TzqStatusBarPanel* p1 = bar->Panels()->Items(1);
  EXPECT_EQ(u"", p1->PanelStyleClassName());
  EXPECT_EQ(bdRightToLeft, p1->BiDiMode());
  EXPECT_FALSE(p1->ParentBiDiMode());
  // The mode is written only for a panel that does not follow the bar.
  size_t modes = 0;
  // The leading space in the search text keeps ParentBiDiMode from being counted. One match is
  // expected, since one of the three panels has a mode of its own.
  for (size_t at = text.find(u" BiDiMode = "); at != String::npos; at = text.find(u" BiDiMode = ", at + 1)) ++modes;
  EXPECT_EQ(1u, modes);
  const TPropInfo* events = GetPropInfo(p0, u"PanelStyleEvents");
  ASSERT_NE(nullptr, events);
  EXPECT_EQ(tkMethod, events->Kind);
  EXPECT_FALSE(p1->Fixed());
  EXPECT_EQ(40, p1->Width());
  TzqStatusBarPanel* p2 = bar->Panels()->Items(2);
  EXPECT_FALSE(p2->Visible());
  // The style has to exist before its image index is read, so a null ends the test here instead of
  // crashing on the next line.
  ASSERT_NE(nullptr, p2->PanelStyle());
  EXPECT_EQ(2, static_cast<TzqStatusBarTextPanelStyle*>(p2->PanelStyle())->ImageIndex());
}

// Three text panels, one with an image, one stretching, and the grip.
TEST_F(StatusBar, PicturesOfTheClassicPainters) {
  auto* images = new TCustomImageList(16, 16);
  std::unique_ptr<TCustomImageList> imagesOwner(images);
  // The glyph is a green square of 10 x 10 pixels on a fuchsia ground. Fuchsia is the mask colour,
  // so it becomes transparent and the green pixels can be counted later.
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->FillRect(TRect{3, 3, 13, 13});
  images->AddMasked(&glyph, clFuchsia);
  Bar->SetImages(images);
  // The bar has to be high enough for the 16-pixel image to be drawn uncut, or the exact count of
  // green pixels would fail.
  Bar->SetHeight(22);
  AddPanel(90, true, u"Ready");
  static_cast<TzqStatusBarTextPanelStyle*>(AddPanel(110, false, u"clip.mkv")->PanelStyle())->SetImageIndex(0);
  AddPanel(60, true, u"00:42");
  Show();
  struct Case {
    TzqStatusBarPaintStyle style;
    const char* file;
  };
  // One entry per painter with the pixels of the three panels in reading order, so that the
  // painters can be compared at the end.
  std::vector<std::vector<TColor>> pictures;
  for (const Case& c : {Case{stpsStandard, "statusbar-standard.png"}, Case{stpsFlat, "statusbar-flat.png"},
                        Case{stpsOffice11, "statusbar-office11.png"}}) {
    SCOPED_TRACE(c.file);
    Bar->SetPaintStyle(c.style);
    Bar->Repaint();
    Application->ProcessMessages();
    const TPoint tl = BarToScreen(0, 0);
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{tl.X, tl.Y, tl.X + Bar->Width(), tl.Y + Bar->Height()},
                                        {Form->Handle()}, c.file));
    // Every panel shows its text (dark pixels), the middle one its green glyph.
    pictures.emplace_back();
    for (Integer i = 0; i < 3; ++i) {
      const TRect r = PanelRect(i);
      Integer dark = 0, green = 0;
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x) {
          const TColor px = PixelAt(x, y);
          pictures.back().push_back(px);
          // Dark means that red, green and blue are all below 96. The glyph's green has a middle
          // byte of 128, so it is not mistaken for text.
          if ((px & 0xFF) < 96 && ((px >> 8) & 0xFF) < 96 && ((px >> 16) & 0xFF) < 96) ++dark;
          if (px == clGreen) ++green;
        }
      EXPECT_GT(dark, 10) << i;
      EXPECT_EQ(i == 1 ? 100 : 0, green) << i;  // the glyph's 10 x 10 inner square
    }
  }
  // Each painter draws in its own way.
  EXPECT_NE(pictures[0], pictures[1]);
  // The vectors differ as soon as one pixel or the size of a panel does, so this proves that the
  // painters are distinct but not that a picture is right.
  EXPECT_NE(pictures[0], pictures[2]);
  EXPECT_NE(pictures[1], pictures[2]);
  // The bar lives until TearDown but the image list is freed when this test ends, so the bar has
  // to let go of it first.
  Bar->SetImages(nullptr);
}

}  // namespace

namespace {

// With visual styles (the recording theme library) the XP painter draws the
// status class's parts: background 0, pane 1, gripper 3.
TEST_F(StatusBar, WithVisualStylesTheXPPainterDrawsTheThemedParts) {
  TUxThemeFake fake;
  // The sizes the fake theme reports feed the metrics checked below: the pane's width of 3 becomes
  // the separator size and the gripper's 18 the grip area.
  fake.TrueSizes[{"STATUS", 1, 0}] = TSize{3, 18};
  fake.TrueSizes[{"STATUS", 3, 0}] = TSize{18, 18};
  Bar->SetPaintStyle(stpsUseLookAndFeel);
  Bar->LookAndFeel()->SetKind(lfOffice11);
  Bar->LookAndFeel()->SetNativeStyle(true);
  // Tells the bar that the theme has changed, after which it must report the theme as available.
  // The painter checks below depend on that.
  Bar->ThemeChanged();
  ASSERT_TRUE(Bar->ThemeAvailable());
  EXPECT_EQ(String(u"TzqStatusBarXPPainter"), String(Bar->Painter()->ClassName()));
  // With native style on, the theme wins over the Office 11 kind; with it off, the kind decides
  // again. The explicit stpsXP then picks the XP painter even though native style is still off.
  Bar->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(String(u"TzqStatusBarOffice11Painter"), String(Bar->Painter()->ClassName()));
  Bar->SetPaintStyle(stpsXP);
  EXPECT_EQ(String(u"TzqStatusBarXPPainter"), String(Bar->Painter()->ClassName()));

  Bar->SetBorderWidth(3);
  const TRect e = Bar->Painter()->ContentExtents(Bar);
  EXPECT_EQ((TRect{0, 2, 0, 0}), e);
  EXPECT_EQ(3, Bar->Painter()->SeparatorSize());
  EXPECT_EQ(18, Bar->Painter()->GripAreaSize().cx);

  AddPanel(50);
  AddPanel(50);
  Show();
  // Showing the form has already drawn the bar. Clearing the log leaves the calls of the one
  // repaint below.
  fake.Calls.clear();
  Bar->Repaint();
  Application->ProcessMessages();
  const Integer w = Bar->ClientWidth(), h = Bar->ClientHeight();
  // Each background call becomes a line with the part and its rectangle, so a failed comparison
  // shows the order as well as the coordinates.
  std::vector<std::string> draws;
  for (const TUxThemeFake::TCall& c : fake.Calls)
    if (c.Op == "bg")
      draws.push_back("draw " + std::to_string(c.Part) + " " + std::to_string(c.Rect.Left) + "," +
                      std::to_string(c.Rect.Top) + "," + std::to_string(c.Rect.Right) + "," +
                      std::to_string(c.Rect.Bottom));
  // The first panel is 50 + 2 = 52 wide, so its 3-pixel separator runs from 52 to 55, starting
  // below the top extent of 2. The last panel gets no separator.
  const std::string bottom = std::to_string(h);
  // The grip comes first; R' is R less one pixel left and right.
  EXPECT_EQ((std::vector<std::string>{"draw 0 0,0," + std::to_string(w) + "," + bottom,
                                      "draw 3 " + std::to_string(w - 1 - 18) + "," + std::to_string(h - 18) + "," +
                                          std::to_string(w - 1) + "," + bottom,
                                      "draw 1 52,2,55," + bottom}),
            draws);
}

}  // namespace

namespace {

// The Office 11 bar runs the dock background's gradient from top to bottom;
// the panel frames are that gradient's second colour darkened to 90 %.
TEST_F(StatusBar, TheOffice11BarTakesTheDockBackgroundColours) {
  Bar->SetPaintStyle(stpsOffice11);
  AddPanel(80, true, u"Ready");
  AddPanel(80);
  Show();
  // The system colours are resolved to plain RGB values first, since they are blended below and
  // compared with pixels.
  const TColor face = TColor(ColorToRGB(clBtnFace)), window = TColor(ColorToRGB(clWindow));
  struct Case {
    bool Blue;
    TColor Top, Bottom;
  };
  for (const Case& c :
       {Case{false, zqOffice11::BlendColors(face, window, 22), zqOffice11::BlendColors(face, window, 96)},
        Case{true, TColor(0xFEECDD), TColor(0xE2A981)}}) {
    SCOPED_TRACE(c.Blue ? "blue scheme" : "system colours");
    // The theme lives for one pass of the loop. With it the blue scheme, number 1, is expected;
    // without it the scheme is 0 and the colours are blended from the system's.
    std::unique_ptr<TUxThemeFake> theme;
    if (c.Blue) theme = std::make_unique<TUxThemeFake>();
    // The scheme is refreshed after the theme is in place and before the repaint, so that the bar
    // is drawn with the colours of this case.
    zqOffice11::RefreshColorScheme();
    ASSERT_EQ(c.Blue ? 1 : 0, zqOffice11::GetColorScheme());
    Bar->Repaint();
    Application->ProcessMessages();
    const Integer h = Bar->ClientHeight();
    // Column 0 lies outside the panels, because the Office 11 painter keeps one pixel free on each
    // side. The top and bottom pixels there show the bare ends of the gradient.
    EXPECT_EQ(c.Top, PixelAt(0, 0));
    EXPECT_EQ(c.Bottom, PixelAt(0, h - 1));
    const TRect panel = PanelRect(0);
    EXPECT_EQ(zqOffice11::MixColorWithBlack(c.Bottom, 90), PixelAt(panel.Left, (panel.Top + panel.Bottom) / 2));
  }
  // The last theme is gone by now, so refreshing again keeps its blue scheme from reaching later
  // tests.
  zqOffice11::RefreshColorScheme();
}

// Presses the button inside the grip and drags by (30, 20). The form must grow by just that much,
// because the bar answers the hit test with the form's bottom right corner.
TEST_F(StatusBar, DraggingTheGripResizesTheForm) {
  AddPanel(50);
  Show();
  const Integer width = Form->Width(), height = Form->Height();
  const TPoint p = BarToScreen(Bar->ClientWidth() - 5, Bar->ClientHeight() - 5);
  Drv->MoveMouse(p.X, p.Y);
  Application->ProcessMessages();
  // The sizing loop reads the mouse as it comes: move and release only while it waits.
  Integer step = 0;
  // The driver calls this when the message loop has nothing left to do. The first call moves the
  // mouse, the second releases the button, and both return true to keep the loop going; the third
  // does nothing and returns false. Releasing before the sizing loop waits would end the drag too
  // early.
  Drv->SetIdleHandler([&] {
    if (step == 0)
      Drv->MoveMouse(p.X + 30, p.Y + 20);
    else if (step == 1)
      Drv->ReleaseButton();
    return ++step <= 2;
  });
  Drv->PressButton();
  Application->ProcessMessages();
  // The handler refers to local variables of this test, so it must be removed before they go out
  // of scope.
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(width + 30, Form->Width());
  EXPECT_EQ(height + 20, Form->Height());
  // The bar followed the form's new bottom-right corner; the grip is still there.
  EXPECT_TRUE(Bar->IsSizeGripVisible());
}

}  // namespace
