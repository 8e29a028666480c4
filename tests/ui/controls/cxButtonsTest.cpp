/*
 * Exercises the button control on a live form: its colours, glyph images and their shared cache,
 * layout, groups, drop-down menus, action link, keys and painted pixels. The fixture starts the
 * units and a driven clock before it makes the form, and takes them down in the reverse order.
 * Input goes through the headless driver in screen coordinates and takes effect when messages are
 * processed, so state is checked after that. The clock moves when a test advances it, which keeps
 * successive clicks from joining into double clicks. Menus are mostly replaced by one that records
 * its position, so that no menu loop has to be ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxButtons.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqOffice11.h"

namespace {

// A menu that records where it was asked to show and runs no loop of its own;
// a test may act while it "shows".
class TRecordingMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  std::function<void()> WhileShown;
  // The position is stored before the hook runs, so the hook already finds this show counted. X
  // and Y are screen coordinates.
  void Popup(Integer X, Integer Y) override {
    Shown.push_back({X, Y});
    if (WhileShown) WhileShown();
  }
};

// A bitmap strip of square images, each filled with its own colour.
std::unique_ptr<TBitmap> Strip(Integer AWidth, Integer AHeight, std::vector<TColor> AColors) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(AWidth, AHeight);
  // The background doubles as the transparent colour, which is taken from the bottom left pixel;
  // the images leave it uncovered there.
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
  for (size_t i = 0; i < AColors.size(); ++i) {
    b->Canvas()->Brush()->SetColor(AColors[i]);
    const Integer x = Integer(i) * AHeight;
    // Each image is a square with the strip's height as its side and keeps a 2 pixel margin. In a
    // 48 by 16 strip the second image starts at x = 16 and is coloured from 18 up to 30, so its
    // centre at 24 is safely inside.
    b->Canvas()->FillRect(TRect{x + 2, 2, x + AHeight - 2, AHeight - 2});
  }
  return b;
}

class cxButtonsTest : public testing::Test {
 public:
  // The units must be running before the form is made, and they also supply the driver that the
  // tests use.
  void SetUp() override {
    Drv = qvTest::StartControlUnits(&cxButtons::RegisterUnit);
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 360, 200);
    Form->SetColor(clBtnFace);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // A test that stopped early may have left a handler that refers to its dead locals, so it goes
    // before anything can pump messages again.
    Drv->SetIdleHandler(nullptr);
    // Takes the buttons and menus it owns with it, while the units are still running.
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // The form owns the button and frees it in TearDown. A test may delete it sooner.
  TcxButton* NewButton(Integer X, Integer Y, const String& ACaption, Integer W = 90, Integer H = 25) {
    auto* b = new TcxButton(Form);
    b->SetParent(Form);
    b->SetBounds(X, Y, W, H);
    b->SetCaption(ACaption);
    return b;
  }
  // A press and release at a client point of the control, a second apart
  // from the last so that no two make a double click.
  void ClickAt(TControl* C, Integer X, Integer Y) {
    qvClock::Advance(1'000'000);
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    // Processed between press and release, so that the button really passes through its pressed
    // state.
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  }
  void MoveTo(TControl* C, Integer X, Integer Y) {
    const TPoint p = C->ClientToScreen({X, Y});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Repaints first, so the pixel shows the control's present state and not an older picture. The
  // result is a plain RGB value, so a system colour must go through ColorToRGB before it is
  // compared.
  TColor PixelOf(TWinControl* C, Integer X, Integer Y) {
    C->Repaint();
    Application->ProcessMessages();
    HDC dc = GetDC(C->Handle());
    const TColor c = TColor(GetPixel(dc, X, Y));
    ReleaseDC(C->Handle(), dc);
    return c;
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
};

// ---- colours ----

TEST_F(cxButtonsTest, StateColoursFallBackOneStep) {
  // An unassigned hot, pressed or disabled colour takes the normal one, but the search stops
  // there. With just the default face red, normal is red while hot stays clDefault, because the
  // normal slot itself is empty.
  struct TCase {
    const char* Name;
    std::vector<std::pair<TcxButtonAssignedColor, TColor>> Assigned;
    TColor Default, Normal, Hot, Pressed, Disabled;
  } cases[] = {
      {"only the default face", {{cxbcDefault, clRed}}, clRed, clRed, clDefault, clDefault, clDefault},
      {"the normal face", {{cxbcNormal, clBlue}}, clBlue, clBlue, clBlue, clBlue, clBlue},
      {"normal and hot", {{cxbcNormal, clBlue}, {cxbcHot, clLime}}, clBlue, clBlue, clLime, clBlue, clBlue},
      {"none", {}, clDefault, clDefault, clDefault, clDefault, clDefault},
  };
  TcxButton* b = NewButton(10, 10, u"Colours");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Setting clNone drops a slot. Clearing them all keeps the previous case's colours from
    // showing through in this one.
    for (Integer i = cxbcDefault; i <= cxbcPressedText; ++i) b->Colors()->SetColor(TcxButtonAssignedColor(i), clNone);
    for (const auto& [slot, color] : c.Assigned) {
      b->Colors()->SetColor(slot, color);
      // Relies on the enum listing each text slot right behind its face slot; a new slot put
      // between them would break this.
      b->Colors()->SetColor(TcxButtonAssignedColor(slot + 1), color);  // its text slot alike
    }
    for (bool text : {false, true}) {
      EXPECT_EQ(b->Colors()->GetColor(cxbsDefault, text), c.Default);
      EXPECT_EQ(b->Colors()->GetColor(cxbsNormal, text), c.Normal);
      EXPECT_EQ(b->Colors()->GetColor(cxbsHot, text), c.Hot);
      EXPECT_EQ(b->Colors()->GetColor(cxbsPressed, text), c.Pressed);
      EXPECT_EQ(b->Colors()->GetColor(cxbsDisabled, text), c.Disabled);
    }
  }
  b->Colors()->SetColor(cxbcHot, clNone);  // drops the slot
  EXPECT_FALSE(b->Colors()->AssignedColors().Contains(cxbcHot));
  EXPECT_EQ(b->Colors()->Hot(), clDefault);
  TcxButtonColors copy;
  copy.Assign(b->Colors());
  // Assign must carry over which slots are assigned, and not just the colours, or the copy would
  // fall back differently.
  EXPECT_EQ(copy.AssignedColors(), b->Colors()->AssignedColors());
  // An unrelated class has no colours to give, so assigning it must raise an error and not pass
  // silently.
  TPersistent other;
  EXPECT_THROW(b->Colors()->Assign(&other), EConvertError);
}

// ---- glyphs ----

// A button in a form description keeps every setting and event it publishes.
TEST_F(cxButtonsTest, TheButtonPublishesItsSettingsAndEvents) {
  TcxButton* button = NewButton(10, 10, u"Published");
  cxPublished::ExpectPublished(button, {u"Action",
                                        u"Align",
                                        u"Anchors",
                                        u"BiDiMode",
                                        u"Cancel",
                                        u"Caption",
                                        u"Colors",
                                        u"Constraints",
                                        u"Default",
                                        u"DropDownMenu",
                                        u"Enabled",
                                        u"Glyph",
                                        u"Kind",
                                        u"Layout",
                                        u"LookAndFeel",
                                        u"Margin",
                                        u"ModalResult",
                                        u"NumGlyphs",
                                        u"PaintStyle",
                                        u"ParentBiDiMode",
                                        u"ParentShowHint",
                                        u"PopupAlignment",
                                        u"PopupMenu",
                                        u"ShowHint",
                                        u"Spacing",
                                        u"SpeedButtonOptions",
                                        u"TabOrder",
                                        u"TabStop",
                                        u"UseSystemPaint",
                                        u"Visible",
                                        u"WordWrap",
                                        u"Font",
                                        u"ParentFont",
                                        u"DragCursor",
                                        u"DragKind",
                                        u"DragMode",
                                        u"CanBeFocused",
                                        u"GroupIndex",
                                        u"Down",
                                        u"AllowAllUp",
                                        u"OnClick",
                                        u"OnContextPopup",
                                        u"OnDragDrop",
                                        u"OnDragOver",
                                        u"OnDropDownMenuPopup",
                                        u"OnEndDock",
                                        u"OnEndDrag",
                                        u"OnEnter",
                                        u"OnExit",
                                        u"OnGetDrawParams",
                                        u"OnKeyDown",
                                        u"OnKeyPress",
                                        u"OnKeyUp",
                                        u"OnMouseActivate",
                                        u"OnMouseDown",
                                        u"OnMouseEnter",
                                        u"OnMouseLeave",
                                        u"OnMouseMove",
                                        u"OnMouseUp",
                                        u"OnStartDock",
                                        u"OnStartDrag"});
  // A published look and feel comes back from the form data.
  RegisterClasses({TcxButton::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Buttons");
  auto* saved = new TcxButton(written.get());
  saved->SetParent(written.get());
  // FindComponent looks up by name after the round trip, so the saved button needs one.
  saved->SetName(u"Start");
  saved->LookAndFeel()->SetKind(lfFlat);
  saved->Constraints()->SetMinWidth(60);
  // The form is moved into the call, so neither written nor saved may be used from here on.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxButton*>(read->FindComponent(u"Start"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(lfFlat, loaded->LookAndFeel()->Kind());
  EXPECT_EQ(60, loaded->Constraints()->MinWidth());
}

TEST_F(cxButtonsTest, GlyphStripsGiveTheirImageCountAndThePartPerState) {
  // The count is width divided by height when that comes out even and is at most 4. So 64 by 16
  // gives 4, while 80 would give 5 and 50 does not divide; both are taken as a single image.
  struct TCase {
    Integer Width;
    TNumGlyphs Num;
  } strips[] = {{64, 4}, {80, 1}, {50, 1}, {16, 1}, {32, 2}, {48, 3}};
  TcxButton* b = NewButton(10, 10, u"Glyph");
  for (const TCase& c : strips) {
    SCOPED_TRACE(c.Width);
    b->SetGlyph(Strip(c.Width, 16, {}).get());
    EXPECT_EQ(b->NumGlyphs(), c.Num);
  }
  // Part 0 is the normal image, 1 the disabled and 2 the pressed one; the hot state shares part 0.
  // A strip with fewer than three images shows part 0 when pressed. Disabled answers 1 even for a
  // single image, where that picture is generated.
  struct TPartCase {
    TNumGlyphs Num;
    Integer Normal, Hot, Pressed, Disabled;
  } parts[] = {{1, 0, 0, 0, 1}, {2, 0, 0, 0, 1}, {3, 0, 0, 2, 1}};
  for (const TPartCase& c : parts) {
    SCOPED_TRACE(c.Num);
    b->SetNumGlyphs(c.Num);
    TcxButtonGlyph* g = b->GlyphObject();
    EXPECT_EQ(g->GlyphPart(cxbsNormal), c.Normal);
    EXPECT_EQ(g->GlyphPart(cxbsHot), c.Hot);
    EXPECT_EQ(g->GlyphPart(cxbsPressed), c.Pressed);
    EXPECT_EQ(g->GlyphPart(cxbsDisabled), c.Disabled);
  }
  // Counts outside 1 to 4 are pulled to the nearest limit and not refused.
  b->SetNumGlyphs(9);
  EXPECT_EQ(b->NumGlyphs(), 4);
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 1);
}

TEST_F(cxButtonsTest, ImagesComeFromTheStripAndASingleImageGetsAGeneratedDisabledOne) {
  TcxButton* b = NewButton(10, 10, u"Glyph");
  // The temporary strip is freed at the end of this statement, so the images made later must come
  // from the button's own copy.
  b->SetGlyph(Strip(48, 16, {clRed, clGreen, clBlue}).get());
  TcxButtonGlyph* g = b->GlyphObject();
  // Creates the image for a state, copies it out of the glyph's list into a 16 by 16 bitmap and
  // reads the pixel in the middle, which lies inside the coloured square.
  auto centre = [&](TcxButtonState s) {
    const Integer index = g->CreateButtonGlyph(s);
    std::unique_ptr<TBitmap> image(cxGraphics::NewBitmap(16, 16));
    TcxImageList::GetImageInfo(g->GlyphList(), index, image.get(), nullptr);
    return ColorToRGB(image->Canvas()->Pixels(8, 8));
  };
  // The strip's order is red, green, blue, so parts 0, 1 and 2 show up as normal, disabled and
  // pressed.
  EXPECT_EQ(centre(cxbsNormal), ColorToRGB(clRed));
  EXPECT_EQ(centre(cxbsDisabled), ColorToRGB(clGreen));
  EXPECT_EQ(centre(cxbsPressed), ColorToRGB(clBlue));
  b->SetGlyph(Strip(16, 16, {clRed}).get());
  // A single image has no pressed part, so the normal one serves.
  EXPECT_EQ(centre(cxbsPressed), ColorToRGB(clRed));
  const TColor disabled = centre(cxbsDisabled);
  EXPECT_NE(disabled, ColorToRGB(clRed));
  // The generated picture is stored as an entry of its own and does not overwrite the normal one.
  EXPECT_NE(g->CreateButtonGlyph(cxbsDisabled), g->CreateButtonGlyph(cxbsNormal));
}

// A glyph with an alpha channel is masked by it, not by its transparent
// colour (the bottom left pixel's): opaque red on the left, see-through
// (premultiplied, so black) on the right.
TEST_F(cxButtonsTest, AGlyphWithAlphaIsMaskedByIt) {
  TcxButton* b = NewButton(10, 10, u"Alpha");
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(16, 16);
  for (Integer y = 0; y < 16; ++y) {
    auto* row = static_cast<uint32_t*>(glyph.ScanLine(y));
    // Opaque red for x below 8 and zero alpha from there on. All rows are alike, so it does not
    // matter whether the bitmap is stored top down or bottom up.
    for (Integer x = 0; x < 16; ++x) row[x] = x < 8 ? 0xFFFF0000u : 0u;
  }
  // Full and zero alpha have the same pixel values premultiplied or not, so the data written above
  // is valid under this format.
  glyph.SetAlphaFormat(afPremultiplied);
  b->SetGlyph(&glyph);
  TcxButtonGlyph* g = b->GlyphObject();
  const Integer index = g->CreateButtonGlyph(cxbsNormal);
  // A negative index would mean that no image was added, and then there is no mask to read.
  ASSERT_GE(index, 0);
  std::unique_ptr<TBitmap> mask(cxGraphics::NewBitmap(16, 16));
  TcxImageList::GetImageInfo(g->GlyphList(), index, nullptr, mask.get());
  // In a mask, black keeps the image's pixel and white lets the background through.
  EXPECT_EQ(ColorToRGB(clBlack), ColorToRGB(mask->Canvas()->Pixels(4, 8))) << "opaque half";
  EXPECT_EQ(ColorToRGB(clWhite), ColorToRGB(mask->Canvas()->Pixels(12, 8))) << "see-through half";
}

TEST_F(cxButtonsTest, ButtonsWithGlyphsOfOneSizeShareOneListFreedWithTheLastGlyph) {
  TcxButton* a = NewButton(10, 10, u"A");
  TcxButton* b = NewButton(10, 40, u"B");
  TcxButton* c = NewButton(10, 70, u"C");
  // A and B both have 16 pixel images, though B's strip holds two of them, and C has 20 pixel
  // images. Lists are shared by image size and not by strip width.
  a->SetGlyph(Strip(16, 16, {clRed}).get());
  b->SetGlyph(Strip(32, 16, {clGreen, clBlue}).get());
  c->SetGlyph(Strip(20, 20, {clYellow}).get());
  // Images enter a list when a state is first asked for, so without this there would be nothing to
  // compare.
  for (TcxButton* x : {a, b, c}) x->GlyphObject()->CreateButtonGlyph(cxbsNormal);
  ASSERT_NE(cxButtons::GlyphCache(), nullptr);
  EXPECT_EQ(a->GlyphObject()->GlyphList(), b->GlyphObject()->GlyphList());
  EXPECT_NE(a->GlyphObject()->GlyphList(), c->GlyphObject()->GlyphList());
  EXPECT_EQ(cxButtons::GlyphCache()->ListCount(), 2);
  // One image from A and one from B. B's second image is not in the list because its disabled
  // state was never asked for.
  EXPECT_EQ(a->GlyphObject()->GlyphList()->Count(), 2);
  delete c;
  // C was the sole user of the 20 pixel list, so that list goes with it.
  EXPECT_EQ(cxButtons::GlyphCache()->ListCount(), 1);
  delete a;
  // A's image leaves the shared list, which itself stays alive for B.
  EXPECT_EQ(b->GlyphObject()->GlyphList()->Count(), 1);
  delete b;
  // the cache goes with the last glyph of any button
  for (Integer i = Form->ControlCount() - 1; i >= 0; --i) delete Form->Controls(i);
  EXPECT_EQ(cxButtons::GlyphCache(), nullptr);
}

// ---- layout ----

TEST_F(cxButtonsTest, CalcButtonLayoutPlacesGlyphAndCaption) {
  TcxButton* b = NewButton(10, 10, u"Go");
  b->SetGlyph(Strip(16, 16, {clRed}).get());
  TcxButtonGlyph* g = b->GlyphObject();
  // A small bitmap lends its device context for measuring; nothing is drawn on it.
  TBitmap canvasOwner;
  canvasOwner.SetSize(10, 10);
  TCanvas* canvas = canvasOwner.Canvas();
  canvas->Font()->Assign(b->Font());
  canvas->TextWidth(u"x");  // the font in the DC
  const String caption = u"Go Go";
  TRect measured{0, 0, 0, 0};
  // DT_CALCRECT measures the caption without drawing it. The expected positions follow from this
  // size, so they hold for whatever font is in use.
  DrawTextW(canvas->Handle(), caption.c_str(), Integer(caption.size()), &measured, DT_CALCRECT);
  const Integer cw = measured.Width(), ch = measured.Height();
  const TRect client{0, 0, 100, 40};
  struct TCase {
    const char* Name;
    TButtonLayout Layout;
    Integer Margin, Spacing, BiDi;
    TcxButtonPaintStyle Style;
    String Caption;
    Integer GlyphX, GlyphY, TextX, TextY;
  };
  // With a caption 30 wide this is (100 - 16 - 4 - 30) / 2 = 25, and the text starts 20 further
  // on, at 45.
  const Integer block = (100 - 16 - 4 - cw) / 2;  // margin -1: glyph and caption centred as one block
  // With margin and spacing both automatic the free width is split into three equal gaps. For a
  // caption 30 wide that is 54 / 3 = 18, so the glyph stands at 18 and the text at 2 * 18 + 16 =
  // 52.
  const Integer third = (100 - 16 - cw) / 3;
  // The fixed numbers come from the 100 by 40 client and the 16 pixel glyph: (40 - 16) / 2 = 12
  // down and (100 - 16) / 2 = 42 across. A set margin of 5 with automatic spacing centres the
  // caption in what is left: for a width of 30, at 5 + 16 + 49 / 2 = 45.
  const TCase cases[] = {
      {"left, defaults", blGlyphLeft, -1, 4, 0, bpsDefault, caption, block, 12, block + 20, (40 - ch - 1) / 2},
      {"left, both automatic", blGlyphLeft, -1, -1, 0, bpsDefault, caption, third, 12, 2 * third + 16,
       (40 - ch - 1) / 2},
      {"left, spacing automatic", blGlyphLeft, 5, -1, 0, bpsDefault, caption, 5, 12, 5 + 16 + (100 - 5 - 16 - cw) / 2,
       (40 - ch - 1) / 2},
      {"right", blGlyphRight, 3, 4, 0, bpsDefault, caption, 100 - 3 - 16, 12, 100 - 3 - 16 - 4 - cw, (40 - ch - 1) / 2},
      {"left under right-to-left", blGlyphLeft, 3, 4, DT_RIGHT, bpsDefault, caption, 100 - 3 - 16, 12,
       100 - 3 - 16 - 4 - cw, (40 - ch - 1) / 2},
      {"top", blGlyphTop, 2, 3, 0, bpsDefault, caption, 42, 2, (100 - cw) / 2, 2 + 16 + 3},
      {"bottom", blGlyphBottom, 2, 3, 0, bpsDefault, caption, 42, 40 - 2 - 16, (100 - cw) / 2, 40 - 2 - 16 - 3 - ch},
      {"empty caption: no spacing", blGlyphLeft, -1, 4, 0, bpsDefault, u"", 42, 12, 58, 19},
      {"glyph hidden", blGlyphLeft, -1, 4, 0, bpsCaption, caption, 0, 20, (100 - cw - 3) / 2 + 1, (40 - ch - 1) / 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    b->SetPaintStyle(c.Style);
    TPoint glyphPos{};
    TRect text{};
    g->CalcButtonLayout(canvas, client, {0, 0}, c.Caption, c.Layout, c.Margin, c.Spacing, glyphPos, text, c.BiDi,
                        false);
    // A caption-only button draws no glyph, so its position is not checked.
    if (c.Style != bpsCaption) {
      EXPECT_EQ(glyphPos, (TPoint{c.GlyphX, c.GlyphY}));
    }
    if (!c.Caption.empty()) {
      EXPECT_EQ(text.TopLeft(), (TPoint{c.TextX, c.TextY}));
    }
  }
  // content offset and client origin move both
  b->SetPaintStyle(bpsDefault);
  TPoint glyphPos{};
  TRect text{};
  // The client starts at (10, 5) and the content is shifted by (1, 1), so x grows by 11 and y by
  // 6: the glyph's 12 becomes 18.
  g->CalcButtonLayout(canvas, {10, 5, 110, 45}, {1, 1}, caption, blGlyphLeft, -1, -1, glyphPos, text, 0, false);
  EXPECT_EQ(glyphPos, (TPoint{third + 11, 18}));
  EXPECT_EQ(text.Left, 2 * third + 16 + 11);
}

// A right-to-left button puts a glyph-left glyph at its right, as the
// caption's reading order goes.
TEST_F(cxButtonsTest, ARightToLeftButtonSwapsTheGlyphSide) {
  TcxButton* b = NewButton(10, 10, u"Go", 120, 30);
  b->SetGlyph(Strip(16, 16, {clRed}).get());
  b->SetMargin(3);
  const Integer y = 15;
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(int(mode));
    b->SetBiDiMode(mode);
    const bool right = mode == bdRightToLeft;
    // The glyph stands 3 pixels inside the border on its side: its red lies
    // 13 pixels in whatever the border's width.
    const Integer near = 13, far = b->Width() - 14;
    EXPECT_EQ(ColorToRGB(clRed), ColorToRGB(PixelOf(b, right ? far : near, y)));
    // The opposite side must not be red as well, or a glyph drawn on both sides would pass.
    EXPECT_NE(ColorToRGB(clRed), ColorToRGB(PixelOf(b, right ? near : far, y)));
  }
  Form->Repaint();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "button-right-to-left.png"));
}

// A descendant's glyph class draws the button's image: the glyph object is
// made from the class the finished button answers, not the base's.
TEST_F(cxButtonsTest, ADescendantsGlyphClassDrawsTheImage) {
  struct TLimeGlyph : TcxButtonGlyph {
    using TcxButtonGlyph::TcxButtonGlyph;
    // Ignores the strip and paints plain lime, so a red pixel on the button would betray the base
    // class's drawing.
    void DrawImage(TCanvas* ACanvas, const TPoint& AGlyphPos, TcxButtonState) override {
      ACanvas->Brush()->SetColor(clLime);
      ACanvas->FillRect(TRect{AGlyphPos.X, AGlyphPos.Y, AGlyphPos.X + 16, AGlyphPos.Y + 16});
    }
  };
  struct TLimeButton : TcxButton {
    using TcxButton::TcxButton;
    // During the base constructor a virtual call would still reach the base version. The override
    // counts when the glyph object is made after construction has finished.
    TcxButtonGlyphClass GetGlyphClass() override {
      return [](TcxCustomButton* AButton) -> TcxButtonGlyph* { return new TLimeGlyph(AButton); };
    }
  };
  auto* b = new TLimeButton(Form);
  b->SetParent(Form);
  b->SetBounds(10, 10, 120, 30);
  b->SetCaption(u"Go");
  b->SetGlyph(Strip(16, 16, {clRed}).get());
  b->SetMargin(3);
  EXPECT_NE(dynamic_cast<TLimeGlyph*>(b->GlyphObject()), nullptr);
  // The same point shows the red of the strip on an ordinary button with this margin, so lime
  // proves that the override drew it.
  EXPECT_EQ(ColorToRGB(clLime), ColorToRGB(PixelOf(b, 13, 15)));
  Form->Repaint();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "button-descendant-glyph.png"));
}

// A click on a button of a form that is not active asks OnMouseActivate,
// whose answer may keep the form inactive and eat the click.
TEST_F(cxButtonsTest, OnMouseActivateAnswersAClickOnAnInactiveForm) {
  TcxButton* b = NewButton(10, 10, u"Go");
  Integer clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  auto* other = new TForm(nullptr);
  // Frees the second form even when an ASSERT leaves the test early.
  auto freeOther = ScopeExit([&] { delete other; });
  other->SetBounds(50, 300, 200, 100);
  other->Show();
  Application->ProcessMessages();
  // Showing the second form must have taken the activation away, or the click would not raise the
  // question at all.
  ASSERT_NE(Form->Handle(), GetActiveWindow());
  struct TAsked {
    TMouseButton Button;
    Integer X, Y, HitTest;
  };
  std::vector<TAsked> asked;
  // The handler reads this variable at the time of the click, so changing it later changes the
  // next answer.
  TMouseActivate answer = maNoActivateAndEat;
  b->SetOnMouseActivate(TMouseActivateEvent(
      [&](TObject*, TMouseButton AButton, TShiftState, Integer X, Integer Y, Integer AHit, TMouseActivate& A) {
        asked.push_back({AButton, X, Y, AHit});
        A = answer;
      }));
  ClickAt(b, 20, 12);
  // The coordinates reported are the button's client coordinates, the same that were clicked.
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(mbLeft, asked[0].Button);
  EXPECT_EQ(20, asked[0].X);
  EXPECT_EQ(12, asked[0].Y);
  EXPECT_EQ(HTCLIENT, asked[0].HitTest);
  EXPECT_NE(Form->Handle(), GetActiveWindow());
  EXPECT_EQ(0, clicks);
  // The default answer lets the click through, so the form becomes active and the button clicks.
  // The handler has then been asked twice in all, with one click.
  answer = maDefault;
  ClickAt(b, 20, 12);
  EXPECT_EQ(2u, asked.size());
  EXPECT_EQ(Form->Handle(), GetActiveWindow());
  EXPECT_EQ(1, clicks);
}

// ---- groups ----

TEST_F(cxButtonsTest, AGroupKeepsOneButtonDown) {
  TcxButton* a = NewButton(10, 10, u"A");
  TcxButton* b = NewButton(110, 10, u"B");
  std::vector<std::string> clicks;
  for (TcxButton* x : {a, b}) {
    // Makes them speed buttons that leave the focus alone, which is checked after the clicks.
    x->SetCanBeFocused(false);
    x->SetGroupIndex(1);
    x->SetOnClick(
        [&clicks, x](TObject*) { clicks.push_back(x == nullptr ? "" : std::string(1, char(x->Caption()[0]))); });
  }
  ClickAt(a, 20, 10);
  EXPECT_TRUE(a->Down());
  ClickAt(b, 20, 10);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  ClickAt(b, 20, 10);  // AllowAllUp off: it stays down
  EXPECT_TRUE(b->Down());
  // The third click changes no state but still fires OnClick.
  EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B", "B"}));
  EXPECT_FALSE(a->Focused() || b->Focused());
  a->SetAllowAllUp(true);  // passed on to the group
  EXPECT_TRUE(b->AllowAllUp());
  // With all buttons allowed up, a click on the one that is down releases it.
  ClickAt(b, 20, 10);
  EXPECT_FALSE(b->Down());
  a->SetDown(true);
  // Index 0 means no group, and a button outside a group cannot stay down.
  a->SetGroupIndex(0);
  EXPECT_FALSE(a->Down());
}

TEST_F(cxButtonsTest, ASpeedButtonTogglesOnceOnTheRelease) {
  TcxButton* a = NewButton(10, 10, u"A");
  a->SetCanBeFocused(false);
  a->SetGroupIndex(3);
  a->SetAllowAllUp(true);
  Integer clicks = 0;
  a->SetOnClick([&](TObject*) { ++clicks; });
  qvClock::Advance(1'000'000);
  MoveTo(a, 20, 10);
  Drv->PressButton();
  Application->ProcessMessages();
  // The press alone must not toggle; the change comes with the release, together with the single
  // click.
  EXPECT_FALSE(a->Down());
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(clicks, 1);
  // released outside: no toggle
  qvClock::Advance(1'000'000);
  // The mouse has not moved, so this second press lands on the button again. Leaving before the
  // release must cancel both the toggle and the click.
  Drv->PressButton();
  Application->ProcessMessages();
  MoveTo(Form, 300, 150);
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(clicks, 1);
}

// ---- kinds and menus ----

TEST_F(cxButtonsTest, ADropDownButtonOpensItsMenuInsteadOfClicking) {
  TcxButton* b = NewButton(10, 10, u"Menu");
  auto* menu = new TRecordingMenu(Form);
  b->SetKind(cxbkDropDown);
  b->SetDropDownMenu(menu);
  Integer clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  ClickAt(b, 20, 10);
  ASSERT_EQ(menu->Shown.size(), 1u);
  // The menu hangs from the button's bottom left corner, which is the client point (0, 25) here.
  EXPECT_EQ(menu->Shown[0], b->ClientToScreen({0, b->Height()}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->InternalState().Contains(bisMenuVisible));
  // the press that closes the menu lands on the button: no second menu
  menu->WhileShown = [&] {
    const TPoint p = b->ClientToScreen({20, 10});
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
  };
  qvClock::Advance(1'000'000);
  ClickAt(b, 20, 10);
  // Cleared so that the later click does not leave another press behind.
  menu->WhileShown = nullptr;
  // Matches the press made in the hook, so the mouse button is up again before the last click.
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_EQ(menu->Shown.size(), 2u);
  // and the next click opens it again
  ClickAt(b, 20, 10);
  EXPECT_EQ(menu->Shown.size(), 3u);
}

TEST_F(cxButtonsTest, ASplitButtonOpensItsMenuFromTheArrowPartOrAltDown) {
  TcxButton* b = NewButton(10, 10, u"Split", 100);
  // A real menu this time, with an item to show, so its loop runs and has to be closed. OnPopup
  // does the counting.
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"Item");
  menu->Items()->Add(item);
  Integer popups = 0;
  menu->SetOnPopup([&](TObject*) { ++popups; });
  b->SetKind(cxbkDropDownButton);
  b->SetDropDownMenu(menu);
  Integer clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  // The arrow part is the rightmost 15 pixels: 100 - 15 = 85.
  EXPECT_EQ(b->GetMenuButtonBounds(), (TRect{85, 0, 100, 25}));
  // the open menu takes the release; Esc closes it
  auto closeMenus = [this] {
    Drv->SetIdleHandler([this] {
      Drv->ReleaseButton();
      Drv->PressKey(VK_ESCAPE);
      return true;
    });
  };
  // x = 40 is left of the arrow part, so this is an ordinary click; x = 90 further down falls
  // inside it.
  ClickAt(b, 40, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(popups, 0);
  // Must be set before the click, because the click does not return until the menu has been
  // closed.
  closeMenus();
  ClickAt(b, 90, 10);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(clicks, 1);
  // The Alt+Down that follows goes to the focused control.
  b->SetFocus();
  Application->ProcessMessages();
  Drv->KeyDown(VK_MENU);
  Drv->PressKey(VK_DOWN);
  Drv->KeyUp(VK_MENU);
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  // Alt+Down opens the menu a second time and, like the arrow part, raises no click.
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(cxButtonsTest, TheMenuOpensAboveTheButtonNearTheWorkAreasBottom) {
  auto* menu = new TRecordingMenu(Form);
  // The items give the menu a height, which decides whether it still fits below the button.
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(u"Item");
    menu->Items()->Add(item);
  }
  TcxButton* b = NewButton(10, 10, u"Menu");
  b->SetKind(cxbkDropDown);
  b->SetDropDownMenu(menu);
  const TRect work = cxControls::GetWorkAreaAtPoint(b->ClientToScreen({0, 0}));
  const Integer menuHeight = cxControls::GetPopupMenuHeight(menu);
  ASSERT_GT(menuHeight, 0);
  // Puts the form's bottom edge 5 pixels below the work area, which leaves no room under a button
  // near its lower end.
  Form->SetTop(work.Bottom - Form->Height() + 5);
  b->SetTop(Form->ClientHeight() - 30);
  Application->ProcessMessages();
  ClickAt(b, 20, 10);
  ASSERT_EQ(menu->Shown.size(), 1u);
  const TPoint below = b->ClientToScreen({0, b->Height()});
  // Makes sure that the menu really does not fit below, since otherwise the test would prove
  // nothing.
  ASSERT_GT(below.Y + menuHeight, work.Bottom);
  // The menu ends 2 pixels above the button. For a button bottom at 700, a height of 25 and a menu
  // of 80, it opens at 700 - 80 - 25 - 2 = 593 and ends at 673, with the button's top at 675.
  EXPECT_EQ(menu->Shown[0], (TPoint{below.X, below.Y - menuHeight - b->Height() - 2}));
}

TEST_F(cxButtonsTest, TheContextMenuIsTheButtonsPopupMenu) {
  TcxButton* b = NewButton(10, 10, u"Context");
  auto* menu = new TRecordingMenu(Form);
  menu->SetAutoPopup(true);
  // The setter takes any component but keeps none that is not a popup menu.
  b->SetPopupMenu(new TComponent(Form));
  EXPECT_EQ(b->PopupMenu(), nullptr);
  b->SetPopupMenu(menu);
  qvClock::Advance(1'000'000);
  MoveTo(b, 30, 12);
  Drv->PressButton(mbRight);
  Drv->ReleaseButton(mbRight);
  Application->ProcessMessages();
  ASSERT_EQ(menu->Shown.size(), 1u);
  // A right click opens the menu at the mouse, while the menu key, which has no mouse point, uses
  // the button's top left corner.
  EXPECT_EQ(menu->Shown[0], b->ClientToScreen({30, 12}));
  b->SetFocus();
  Drv->PressKey(VK_APPS);
  Application->ProcessMessages();
  ASSERT_EQ(menu->Shown.size(), 2u);
  EXPECT_EQ(menu->Shown[1], b->ClientToScreen({0, 0}));
  delete menu;
  // The button must forget a menu that is deleted before it, or it would hold a dangling pointer.
  EXPECT_EQ(b->PopupMenu(), nullptr);
}

TEST_F(cxButtonsTest, TheActionGivesItsImageAndCheckedState) {
  auto* images = new TcxImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  // Index 0 is red and index 1 blue; fuchsia is masked out as the background.
  images->AddMasked(Strip(16, 16, {clRed}).get(), clFuchsia);
  images->AddMasked(Strip(16, 16, {clBlue}).get(), clFuchsia);
  auto* list = new TActionList(Form);
  list->SetImages(images);
  auto* action = new TAction(Form);
  action->SetActionList(list);
  action->SetImageIndex(1);
  action->SetCaption(u"Act");
  TcxButton* b = NewButton(10, 10, u"");
  // The button needs a group to have a down state that can mirror the action's checked state.
  // Allowing all up lets it be released too.
  b->SetGroupIndex(2);
  b->SetAllowAllUp(true);
  b->SetAction(action);
  EXPECT_EQ(b->GlyphObject()->ImageList(), images);
  EXPECT_EQ(b->GlyphObject()->ImageIndex(), 1);
  action->SetImageIndex(0);
  // A change made after linking must reach the button as well, not just the values present when
  // the action was set.
  EXPECT_EQ(b->GlyphObject()->ImageIndex(), 0);
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  b->SetAction(nullptr);  // the link goes: so do its images
  EXPECT_EQ(b->GlyphObject()->ImageList(), nullptr);
  EXPECT_EQ(b->GlyphObject()->ImageIndex(), -1);
}

TEST_F(cxButtonsTest, Office2003GivesWayToTheStandardPainterWithoutVisualStyles) {
  TcxButton* b = NewButton(10, 10, u"Office");
  // With native style on, the kind set below would not be what picks the painter.
  b->LookAndFeel()->SetNativeStyle(false);
  b->LookAndFeel()->SetKind(lfOffice11);
  // The look and feel itself still answers Office 11. The switch to the standard painter happens
  // in the button's own GetPainter, and other kinds pass through it unchanged.
  ASSERT_EQ(b->LookAndFeel()->Painter()->LookAndFeelStyle(), lfsOffice11);
  EXPECT_EQ(b->GetPainter()->LookAndFeelStyle(), lfsStandard);
  b->LookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(b->GetPainter()->LookAndFeelStyle(), lfsUltraFlat);
}

// ---- size and keys ----

TEST_F(cxButtonsTest, OptimalSizeFollowsTheFont) {
  TcxButton* b = NewButton(10, 10, u"&Open");
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(b->Font());
  canvas.Canvas()->TextWidth(u"x");  // the font in the DC
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.Handle(), &tm);
  const TSize size = b->GetOptimalSize();
  // The ampersand marks the shortcut letter and takes no width. The room around the caption is
  // three times the width of an "R": with "Open" at 28 and "R" at 8 that makes 52.
  EXPECT_EQ(size.cx, canvas.Canvas()->TextWidth(u"Open") + 3 * canvas.Canvas()->TextWidth(u"R"));
  // MulDiv rounds to the nearest: a font height of 13 gives 13 * 14 / 8 = 22.75, so 23.
  EXPECT_EQ(size.cy, MulDiv(tm.tmHeight, 14, 8));
  b->SetCaption(u"");
  // An empty caption is measured as one space, so the width never shrinks to the padding alone.
  EXPECT_EQ(b->GetOptimalSize().cx, canvas.Canvas()->TextWidth(u" ") + 3 * canvas.Canvas()->TextWidth(u"R"));
}

TEST_F(cxButtonsTest, EnterAndEscapeEndAModalFormThroughDefaultAndCancel) {
  struct TCase {
    BYTE Key;
    TModalResult Result;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Key));
    auto* dialog = new TForm(nullptr);
    dialog->SetBounds(80, 80, 240, 120);
    auto* ok = new TcxButton(dialog);
    ok->SetParent(dialog);
    ok->SetBounds(20, 50, 80, 25);
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TcxButton(dialog);
    cancel->SetParent(dialog);
    cancel->SetBounds(120, 50, 80, 25);
    cancel->SetCaption(u"Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    bool sent = false;
    // The key can be sent just when the modal loop is idle, because ShowModal does not return
    // before the dialog ends. The flag stops a second key from being sent.
    Drv->SetIdleHandler([&, c] {
      if (sent) return false;
      sent = true;
      Drv->PressKey(c.Key);
      return true;
    });
    // The key clicks the default or the cancel button, and that button's ModalResult ends the loop
    // and becomes the return value.
    EXPECT_EQ(dialog->ShowModal(), c.Result);
    Drv->SetIdleHandler(nullptr);
    delete dialog;
  }
}

// ---- pixels ----

TEST_F(cxButtonsTest, FacesPerStateInTheStandardAndUltraFlatPainters) {
  for (TcxLookAndFeelKind kind : {lfStandard, lfUltraFlat}) {
    SCOPED_TRACE(int(kind));
    Form->SetColor(clBtnFace);
    TcxButton* b = NewButton(10, 10, u"Face", 100, 30);
    b->LookAndFeel()->SetNativeStyle(false);
    b->LookAndFeel()->SetKind(kind);
    TcxCustomLookAndFeelPainter* painter = b->GetPainter();
    Application->ProcessMessages();
    // (0, 0) is on the border and (4, 15) is face to the left of the caption, so neither the text
    // nor the edge disturbs the face colour.
    const TColor normalEdge = PixelOf(b, 0, 0);
    const TColor normalFace = PixelOf(b, 4, 15);
    EXPECT_EQ(normalFace, ColorToRGB(painter->ButtonColor(cxbsNormal)));
    MoveTo(b, 50, 15);
    const TColor hotFace = PixelOf(b, 4, 15);
    // A painter without hot tracking keeps the normal face under the mouse, so the expected state
    // depends on the painter.
    EXPECT_EQ(hotFace, ColorToRGB(painter->ButtonColor(painter->IsButtonHotTrack() ? cxbsHot : cxbsNormal)));
    qvClock::Advance(1'000'000);
    Drv->PressButton();
    Application->ProcessMessages();
    EXPECT_EQ(b->GetButtonState(), cxbsPressed);
    const TColor pressedEdge = PixelOf(b, 0, 0), pressedFace = PixelOf(b, 4, 15);
    // One painter may show a press at the edge and another on the face, so a change in either is
    // enough.
    EXPECT_TRUE(pressedEdge != normalEdge || pressedFace != normalFace);
    Drv->ReleaseButton();
    Application->ProcessMessages();
    // disabled: the caption once in the highlight colour, one pixel down and right
    auto highlights = [&] {
      Integer n = 0;
      b->Repaint();
      Application->ProcessMessages();
      HDC dc = GetDC(b->Handle());
      for (Integer y = 5; y < 25; ++y)
        for (Integer x = 20; x < 80; ++x) n += GetPixel(dc, x, y) == ColorToRGB(clBtnHighlight);
      ReleaseDC(b->Handle(), dc);
      return n;
    };
    // Takes the mouse off the button, so that the enabled count is made in the normal state and
    // not the hot one.
    MoveTo(Form, 300, 150);
    const Integer enabledHighlights = highlights();
    b->SetEnabled(false);
    // The margin of 5 keeps a few stray pixels from passing for the disabled caption's highlight
    // copy.
    EXPECT_GT(highlights(), enabledHighlights + 5);
    Drv->SaveToPng(Form->Handle(), kind == lfStandard ? "cxbutton-standard.png" : "cxbutton-ultraflat.png");
    // The next kind puts its button at the same place, so this one has to go first.
    delete b;
  }
}

TEST_F(cxButtonsTest, ATransparentFlatSpeedButtonShowsItsParent) {
  // A colour that no button face uses here, so finding it on the button means that the parent
  // shows through.
  Form->SetColor(clYellow);
  TcxButton* b = NewButton(10, 10, u"Flat", 100, 30);
  b->LookAndFeel()->SetNativeStyle(false);
  b->LookAndFeel()->SetKind(lfUltraFlat);
  b->SetCanBeFocused(false);
  b->SpeedButtonOptions()->SetFlat(true);
  b->SpeedButtonOptions()->SetTransparent(true);
  // The mouse must be elsewhere, as a flat button paints a face once it is hovered.
  MoveTo(Form, 300, 150);
  EXPECT_EQ(PixelOf(b, 4, 15), ColorToRGB(clYellow));
  EXPECT_EQ(PixelOf(b, 0, 0), ColorToRGB(clYellow));
  MoveTo(b, 50, 15);  // hovered: the tool-button face of the hot state
  EXPECT_NE(PixelOf(b, 4, 15), ColorToRGB(clYellow));
}

// ---- a form description, for review ----

TEST_F(cxButtonsTest, AFormDescriptionWithGlyphDropDownAndGroupButtonsWorksByClicks) {
  // The fixture's form is replaced by one that the description fills. It is stored in Form again,
  // so the helpers work on it and TearDown frees it.
  delete Form;
  Form = new TForm(nullptr);
  ReadComponentFromText(
      u"object Dialog: TForm\n"
      u"  Left = 60\n  Top = 60\n  ClientWidth = 420\n  ClientHeight = 110\n"
      u"  Caption = 'Buttons'\n"
      u"  object Open: TcxButton\n    Left = 10\n    Top = 10\n    Width = 100\n    Height = 28\n"
      u"    Caption = '&Open'\n    Default = True\n  end\n"
      u"  object Convert: TcxButton\n    Left = 120\n    Top = 10\n    Width = 120\n    Height = 28\n"
      u"    Caption = 'Convert'\n    Kind = cxbkDropDownButton\n    DropDownMenu = Menu\n  end\n"
      u"  object Left_: TcxButton\n    Left = 10\n    Top = 60\n    Width = 70\n    Height = 28\n"
      u"    Caption = 'Left'\n    CanBeFocused = False\n    GroupIndex = 1\n    Down = True\n  end\n"
      u"  object Right_: TcxButton\n    Left = 84\n    Top = 60\n    Width = 70\n    Height = 28\n"
      u"    Caption = 'Right'\n    CanBeFocused = False\n    GroupIndex = 1\n  end\n"
      u"  object Menu: TPopupMenu\n  end\n"
      u"end\n",
      Form);
  auto* open = dynamic_cast<TcxButton*>(Form->FindComponent(u"Open"));
  auto* convert = dynamic_cast<TcxButton*>(Form->FindComponent(u"Convert"));
  auto* left = dynamic_cast<TcxButton*>(Form->FindComponent(u"Left_"));
  auto* right = dynamic_cast<TcxButton*>(Form->FindComponent(u"Right_"));
  ASSERT_TRUE(open && convert && left && right);
  EXPECT_EQ(convert->Kind(), cxbkDropDownButton);
  // The description names the menu before the object itself appears, so the reference can be
  // resolved only after the later objects have been read.
  EXPECT_EQ(convert->DropDownMenu(), Form->FindComponent(u"Menu"));
  EXPECT_TRUE(left->Down());
  open->SetGlyph(Strip(32, 16, {clGreen, clSilver}).get());
  // 32 / 16 = 2: the strip's image count is worked out for a button read from a description too.
  EXPECT_EQ(open->NumGlyphs(), 2);
  Form->Show();
  Application->ProcessMessages();
  Integer opened = 0;
  open->SetOnClick([&](TObject*) { ++opened; });
  ClickAt(open, 50, 14);
  EXPECT_EQ(opened, 1);
  ClickAt(right, 30, 14);
  EXPECT_TRUE(right->Down());
  // The Down state that came from the description takes part in the group like a clicked one, so
  // pressing Right releases Left.
  EXPECT_FALSE(left->Down());
  MoveTo(convert, 60, 14);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "cxbuttons-form.png"));
}

}  // namespace
