/*
 * Checks how a label control measures, lays out, paints, streams and reacts to keys, partly beside
 * progress bars, by running real controls on a test form. A typical test creates a label, changes
 * its properties or style, and has ShortRefreshContainer lay it out again. It then reads
 * rectangles from the label's view info, or paints into a bitmap and looks for known colours in
 * the pixels. Layout has to come before reading or painting, because the view info holds the
 * result of the last layout rather than following the properties. Some tests skip the control and
 * drive view data and view info by hand, as a cell that has no label of its own would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "ui/controls/cxExtEditUtils.h"
#include "ui/controls/cxLabel.h"
#include "ui/controls/cxProgressBar.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Handed to StartForm as a callback by SetUp. Both units are registered because the tests look up
// the label and the progress bar in the same properties registry.
void RegisterLabelAndBar() {
  cxLabel::RegisterUnit();
  cxProgressBar::RegisterUnit();
}

class cxLabelTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&RegisterLabelAndBar, 300, 250); }
  // AutoSize goes off before the bounds and the caption are set, so that the label keeps the size
  // the test asked for whatever its text measures. The form is both owner and parent, so tests
  // need not delete the label. Pending messages are handled before it is returned.
  TcxLabel* NewLabel(const String& ACaption, Integer X = 10, Integer Y = 10, Integer W = 120, Integer H = 40) {
    auto* label = new TcxLabel(Form);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetBounds(X, Y, W, H);
    label->SetCaption(ACaption);
    Application->ProcessMessages();
    return label;
  }
  // Asks new view data on every call, so a property set just before counts without a new layout.
  // The result is the size the content wants, not the size of the label, which stays at its fixed
  // bounds.
  TSize ContentSize(TcxLabel* ALabel) {
    std::unique_ptr<TcxCustomEditViewData> viewData(ALabel->CreateEditViewData());
    TcxEditSizeProperties size;
    return viewData->GetEditContentSize(cxGraphics::GetSharedScreenCanvas(), ALabel->EditValue(), size);
  }
  // The label's picture; pixels of AColor found in it.
  struct TPicture {
    std::unique_ptr<TBitmap> Bitmap;
    // Grows a rectangle around each pixel that equals the colour exactly; blended edge pixels do
    // not count. Right and Bottom are exclusive: a single hit at (4, 7) gives {4, 7, 5, 8}. With
    // no hit the start values come back, Left and Top at MaxInt and Right and Bottom at -1.
    TRect BoundsOf(TColor AColor) const {
      TRect r{MaxInt, MaxInt, -1, -1};
      // System colours such as clBtnShadow are indexes, not RGB values, so they have to be
      // resolved before they can equal a pixel.
      const TColor c = TColor(ColorToRGB(AColor));
      for (Integer y = 0; y < Bitmap->Height(); ++y)
        for (Integer x = 0; x < Bitmap->Width(); ++x)
          if (Bitmap->Canvas()->Pixels(x, y) == c) {
            r.Left = std::min(r.Left, x);
            r.Top = std::min(r.Top, y);
            r.Right = std::max(r.Right, x + 1);
            r.Bottom = std::max(r.Bottom, y + 1);
          }
      return r;
    }
    // A hit sets Right to at least 1, so the -1 it starts with can only mean that the colour was
    // not found.
    bool Has(TColor AColor) const { return BoundsOf(AColor).Right >= 0; }
  };
  // Lays the label out again first, so the picture shows the current properties. That also dirties
  // the label's cached picture, which is why the tests about the cache call the view info's Paint
  // themselves.
  TPicture Paint(TcxLabel* ALabel) {
    ALabel->ShortRefreshContainer(false);
    TPicture p{std::make_unique<TBitmap>(ALabel->Width(), ALabel->Height())};
    TcxCanvas canvas(p.Bitmap->Canvas());
    ALabel->LabelViewInfo()->Paint(&canvas);
    return p;
  }
};

// Besides the registry texts, this follows the value both ways: setting the caption changes the
// edit value, and setting the edit value changes the caption.
TEST_F(cxLabelTest, StartUpRegistersTheLabelUnderItsText) {
  EXPECT_EQ(String(u"Label"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxLabelProperties::StaticClass()));
  EXPECT_EQ(String(u"Represents a Label"),
            cxEdit::GetEditPropertiesRegistry()->GetHintByClass(TcxLabelProperties::StaticClass()));
  EXPECT_EQ(String(u"ProgressBar"),
            cxEdit::GetEditPropertiesRegistry()->GetDescriptionByClass(TcxProgressBarProperties::StaticClass()));
  TcxLabel* label = NewLabel(u"Bitrate");
  EXPECT_EQ(Variant(u"Bitrate"), label->EditValue());
  label->SetEditValue(Variant(u"Frame rate"));
  EXPECT_EQ(String(u"Frame rate"), label->Caption());
}

TEST_F(cxLabelTest, TheLabelPublishesItsSettingsAndEvents) {
  TcxLabel* label = NewLabel(u"Published");
  cxPublished::ExpectPublished(
      label, {u"Anchors",      u"AutoSize",    u"Caption",      u"Constraints",   u"DragCursor",   u"DragKind",
              u"DragMode",     u"Enabled",     u"FocusControl", u"ParentColor",   u"ParentFont",   u"ParentShowHint",
              u"PopupMenu",    u"ShowHint",    u"Style",        u"StyleDisabled", u"StyleFocused", u"StyleHot",
              u"Properties",   u"TabOrder",    u"Transparent",  u"Visible",       u"OnClick",      u"OnContextPopup",
              u"OnDblClick",   u"OnDragDrop",  u"OnDragOver",   u"OnEndDock",     u"OnEndDrag",    u"OnEnter",
              u"OnExit",       u"OnKeyDown",   u"OnKeyPress",   u"OnKeyUp",       u"OnMouseDown",  u"OnMouseEnter",
              u"OnMouseLeave", u"OnMouseMove", u"OnMouseUp",    u"OnStartDock",   u"OnStartDrag"});
  // ParentColor is published as on by default, and a new label is so: a form leaving it out keeps it.
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(ColorToRGB(Form->Color()), ColorToRGB(label->Color()));
}

TEST_F(cxLabelTest, TheContentTurnsWithTheAngle) {
  TcxLabel* label = NewLabel(u"Quality");
  const TSize flat = ContentSize(label);
  ASSERT_GT(flat.cx, flat.cy);
  // As is the angle that Angle must act like once it is brought into 0 to 359: 450 - 360 = 90 and
  // -90 + 360 = 270.
  struct TCase {
    Integer Angle, As;
  };
  const TCase cases[] = {{90, 90}, {135, 135}, {200, 200}, {300, 300}, {450, 90}, {-90, 270}};
  for (const TCase& c : cases) {
    label->Properties()->SetAngle(c.Angle);
    const TSize size = ContentSize(label);
    // The expected size is the box around the turned text, rounded to the nearest pixel. For a
    // flat text of 40 by 14 at 200 degrees, s is 0.342 and co is 0.940: the width is 4.8 + 37.6 =
    // 42.4, so 42, and the height is 13.7 + 13.2 = 26.8, so 27. The absolute values keep both
    // sizes positive in every quarter turn.
    const double r = c.As * 3.14159265358979323846 / 180, s = std::fabs(std::sin(r)), co = std::fabs(std::cos(r));
    EXPECT_EQ(Integer(std::trunc(s * flat.cy + co * flat.cx + 0.5)), size.cx) << c.Angle;
    EXPECT_EQ(Integer(std::trunc(s * flat.cx + co * flat.cy + 0.5)), size.cy) << c.Angle;
  }
  // At 90 degrees the text runs upwards from the bottom of its box.
  label->Properties()->SetAngle(90);
  // The text origin is read after a paint because it records where text was last drawn.
  Paint(label);
  const TPoint origin = label->LabelViewInfo()->LastTextOrigin;
  // Drawn through the cache bitmap, whose origin is the client rectangle's.
  const TRect text = label->LabelViewInfo()->FLabelTextRect, client = label->LabelViewInfo()->ClientRect;
  EXPECT_EQ(text.Left - client.Left, origin.X);
  // Turned by 90 degrees the box is as high as the flat text is wide, so adding flat.cx to its top
  // gives its bottom, where the first letter starts.
  EXPECT_EQ(text.Top - client.Top + flat.cx, origin.Y);
  // A face that is not TrueType keeps the text flat.
  cxExtEditUtils::SetTrueTypeFontCheck([](TcxCanvas*) { return false; });
  // The check is set for the whole program and not for this label. Without the reset, later tests
  // would also get flat text. It runs at the end of the scope even if an assertion leaves the test
  // early.
  auto restore = ScopeExit([] { cxExtEditUtils::SetTrueTypeFontCheck(nullptr); });
  // The angle is still 90 here, so getting the flat size back shows that the font check overrules
  // the angle.
  EXPECT_EQ(flat, ContentSize(label));
}

// Counts calls of the background handler to tell a picture drawn anew from one copied out of the
// cache, once for a standalone label and once for one in place.
TEST_F(cxLabelTest, TheCachedPictureServesUntilTheLabelChangesOrMoves) {
  for (bool inplace : {false, true}) {
    auto* label = new TcxLabel(Form, inplace);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 120, 40);
    label->SetCaption(u"Cached");
    Application->ProcessMessages();
    auto* vi = label->LabelViewInfo();
    Integer drawn = 0;
    // The lambda holds a reference to the local counter, so the label must not paint after this
    // pass of the loop. Deleting it at the end of the pass sees to that.
    vi->OnDrawBackground = [&](TcxCustomEditViewInfo*, TcxCanvas*, bool&) { ++drawn; };
    // The 20 spare pixels leave room for the label after it is moved by (5, 3).
    TBitmap bitmap(label->Width() + 20, label->Height() + 20);
    TcxCanvas canvas(bitmap.Canvas());
    label->ShortRefreshContainer(false);
    vi->Paint(&canvas);
    // The handler runs once for each picture drawn; in place the cell's edit background
    // asks it too, once for every paint.
    const std::vector<Integer> expected = inplace ? std::vector<Integer>{2, 3, 5, 7} : std::vector<Integer>{1, 1, 1, 2};
    EXPECT_EQ(expected[0], drawn) << inplace;
    vi->Paint(&canvas);
    EXPECT_EQ(expected[1], drawn) << inplace << ": the cache is copied again";
    vi->Offset(5, 3);
    vi->Paint(&canvas);
    EXPECT_EQ(expected[2], drawn) << inplace << ": only a cell moved in place is drawn again";
    label->ShortRefreshContainer(false);
    vi->Paint(&canvas);
    EXPECT_EQ(expected[3], drawn) << inplace << ": a new layout dirties the cache";
    delete label;
  }
}

// No layout happens between the two paints, so the second one may not simply copy the cached
// picture: the cache has to notice the changed colour by itself.
TEST_F(cxLabelTest, ANewBackgroundColourShowsWithoutANewLayout) {
  TcxLabel* label = NewLabel(u"Selected");
  auto* vi = label->LabelViewInfo();
  TBitmap bitmap(label->Width(), label->Height());
  TcxCanvas canvas(bitmap.Canvas());
  label->ShortRefreshContainer(false);
  vi->Paint(&canvas);
  // a corner of the content, away from the text
  const Integer x = vi->ClientRect.Right - 2, y = vi->ClientRect.Bottom - 2;
  const TColor before = TColor(bitmap.Canvas()->Pixels(x, y));
  // If the corner were red from the start, the check at the end would pass without showing
  // anything.
  ASSERT_NE(TColor(ColorToRGB(clRed)), before);
  // As a grid colours the cell of its selected row: the colour alone changes.
  vi->BackgroundColor(clRed);
  vi->Paint(&canvas);
  EXPECT_EQ(TColor(ColorToRGB(clRed)), bitmap.Canvas()->Pixels(x, y));
}

TEST_F(cxLabelTest, DepthCopiesFollowTheEffect) {
  // The bytes of a TColor are blue, green, red from high to low, so the shadow is a mid blue and
  // the text a dark red. They must differ from each other and from the background, as BoundsOf
  // tells them apart by exact value.
  const TColor shadow = 0x00C08000, text = 0x000000C0;
  TcxLabel* label = NewLabel(u"WWW", 10, 10, 120, 50);
  label->Style()->SetTextColor(text);
  TcxLabelProperties* p = label->Properties();
  p->SetShadowedColor(shadow);
  // A default label has no step and no copies.
  for (auto effect : {cxleNormal, cxleExtrude}) {
    // Extrude with a depth of 0 must look like no effect at all: it is the depth that makes the
    // copies.
    p->SetLabelEffect(effect);
    p->SetDepth(0);
    EXPECT_FALSE(Paint(label).Has(shadow));
  }
  p->SetLabelEffect(cxleExtrude);
  p->SetDepth(5);
  // Despite its name, flat is the size with a depth of 5, and noDepth the one without. The copies
  // run to the lower right, so the depth is added once to the width and once to the height.
  const TSize flat = ContentSize(label);
  p->SetDepth(0);
  const TSize noDepth = ContentSize(label);
  EXPECT_EQ(TSize({noDepth.cx + 5, noDepth.cy + 5}), flat);
  // Measuring without depth left it at 0, so it is set again before painting.
  p->SetDepth(5);
  {
    TPicture picture = Paint(label);
    const TRect t = picture.BoundsOf(text), s = picture.BoundsOf(shadow);
    EXPECT_EQ(t.Right + 5, s.Right) << "five copies reach 5 pixels to the right";
    EXPECT_EQ(t.Bottom + 5, s.Bottom);
    EXPECT_EQ(t.Left + 1, s.Left) << "the text stands at the upper left, the nearest copy a pixel away";
  }
  // Here only the far edges are compared: at a depth of 4 the shadow ends 4 pixels beyond the text
  // to the right and below.
  p->SetLabelEffect(cxleCool);
  p->SetDepth(4);
  {
    TPicture picture = Paint(label);
    const TRect t = picture.BoundsOf(text), s = picture.BoundsOf(shadow);
    EXPECT_EQ(t.Right + 4, s.Right);
    EXPECT_EQ(t.Bottom + 4, s.Bottom);
  }
  p->SetLabelEffect(cxleFun);
  p->SetDepth(6);
  {
    TPicture picture = Paint(label);
    EXPECT_TRUE(picture.Has(shadow)) << "the nearest copy is the shadow colour";
    // The farthest copy is the one nearest the background: its colour is not the shadow's.
    const TRect t = picture.BoundsOf(text), s = picture.BoundsOf(shadow);
    // With a depth of 6 the farthest copy ends at t.Right + 6. Since that copy has another colour,
    // the exact shadow colour has to end before it.
    EXPECT_LT(s.Right, t.Right + 6) << "the shadow colour is the nearest copy only";
  }
}

// The raised look widens the content by 1 pixel below font size 12 and by 2 from 12 on. Sizes 10
// and 12 test both sides, the second one exactly on the limit.
TEST_F(cxLabelTest, RaisedTextTakesOneOrTwoPixelsByFontSize) {
  TcxLabel* label = NewLabel(u"Raised", 10, 10, 150, 50);
  label->Properties()->SetLabelStyle(cxlsRaised);
  for (Integer size : {10, 12}) {
    label->Style()->Font()->SetSize(size);
    TcxLabelProperties* p = label->Properties();
    // Normal and raised are measured at the same font size, so the difference comes from the style
    // alone.
    p->SetLabelStyle(cxlsNormal);
    const TSize plain = ContentSize(label);
    p->SetLabelStyle(cxlsRaised);
    const TSize raised = ContentSize(label);
    const Integer offset = size < 12 ? 1 : 2;
    EXPECT_EQ(plain.cx + offset, raised.cx) << size;
    EXPECT_EQ(plain.cy + offset, raised.cy) << size;
    // clBtnShadow turns up only with the two-pixel form; at size 10 the picture must hold no pixel
    // of it.
    EXPECT_EQ(size >= 12, Paint(label).Has(clBtnShadow)) << size;
  }
}

// Takes one label through the line's states in turn: centred, at the top, with no rectangle at 45
// degrees, and upright at 90. Each step builds on the settings of the one before.
TEST_F(cxLabelTest, TheLineStandsBesideTheText) {
  TcxLabel* label = NewLabel(u"Audio", 10, 10, 200, 30);
  TcxLabelProperties* p = label->Properties();
  p->LineOptions()->SetVisible(true);
  label->ShortRefreshContainer(false);
  auto* vi = label->LabelViewInfo();
  const TRect client = vi->ClientRect;
  // The line starts 3 pixels after the text and fills the rest of the client width.
  EXPECT_EQ(vi->FLabelTextRect.Right + 3, vi->FLineRect.Left) << "centred: after the text";
  EXPECT_EQ(client.Right, vi->FLineRect.Right);
  EXPECT_EQ(cxlloHorizontal, vi->FLineOrientation);
  p->LineOptions()->SetAlignment(cxllaTop);
  label->ShortRefreshContainer(false);
  EXPECT_EQ(client.Top, vi->FLineRect.Top);
  EXPECT_GE(vi->FLabelTextRect.Top, vi->FLineRect.Bottom) << "the text moves off the line";
  p->SetAngle(45);
  label->ShortRefreshContainer(false);
  EXPECT_EQ(TRect{}, vi->FLineRect);
  p->SetAngle(90);
  label->ShortRefreshContainer(false);
  EXPECT_EQ(cxlloVertical, vi->FLineOrientation);
  EXPECT_LT(vi->FLineRect.Right - vi->FLineRect.Left, vi->FLineRect.Bottom - vi->FLineRect.Top);
  label->SetAutoSize(true);
  // Turning AutoSize on switches the line off in the options themselves, not just in the layout.
  EXPECT_FALSE(p->LineOptions()->Visible());
}

// Text filled with a picture stays inside the clip the painter was given,
// and the outline drawn after the fill does too.
TEST_F(cxLabelTest, APictureFilledOutlineStaysInsideTheGivenClip) {
  TcxLabel* label = NewLabel(u"WWWW", 10, 10, 200, 60);
  label->Style()->Font()->SetName(u"DejaVu Sans");
  label->Style()->Font()->SetSize(28);
  label->Style()->Font()->SetStyle({fsBold});
  label->Style()->SetTextColor(clBlue);
  // The fill picture is plain red and the outline blue, so on the white bitmap each can be told
  // from the background by its exact colour.
  TBitmap glyph(4, 4);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  label->Properties()->SetGlyph(&glyph);
  label->Properties()->SetLabelStyle(cxlsOutLine);
  // A see-through label (a published setting) draws straight onto the canvas it is given.
  ASSERT_NE(nullptr, GetPropInfo(label, u"Transparent"));
  label->SetTransparent(true);
  label->ShortRefreshContainer(false);
  TBitmap picture(label->Width(), label->Height());
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(TRect{0, 0, label->Width(), label->Height()});
  TcxCanvas canvas(picture.Canvas());
  const Integer half = label->Width() / 2;
  // Of the label's 200 pixels only the left 100 may be painted. The clip is set on the canvas
  // before Paint, which has to narrow it and never replace it.
  canvas.IntersectClipRect(TRect{0, 0, half, label->Height()});
  label->LabelViewInfo()->Paint(&canvas);
  Integer inRed = 0, outInk = 0;
  for (Integer y = 0; y < label->Height(); ++y)
    for (Integer x = 0; x < label->Width(); ++x) {
      const TColor c = picture.Canvas()->Pixels(x, y);
      if (x < half)
        inRed += c == TColor(ColorToRGB(clRed));
      else
        outInk += c == TColor(ColorToRGB(clRed)) || c == TColor(ColorToRGB(clBlue));
    }
  // Without enough red on the left, finding none on the right would also be true of a label that
  // painted nothing.
  EXPECT_GT(inRed, 20);
  EXPECT_EQ(0, outInk);
}

// In place the text keeps the inner margins of the text editors; a label
// with the focus rings its text, one without does not.
TEST_F(cxLabelTest, MarginsInPlaceAndTheFocusRectOfAFocusedLabel) {
  TcxLabel* host = NewLabel(u"Codec");
  TcxLabelProperties properties(nullptr);
  TcxScreenCanvas canvas;
  // The second argument chooses between in place (true) and standalone (false). No label shows
  // this text: the view data lays it out into a view info that the test owns.
  std::unique_ptr<TcxCustomEditViewData> inplace(properties.CreateViewData(host->Style(), true));
  std::unique_ptr<TcxContainerViewInfo> cell(properties.GetViewInfoClass()());
  auto* cellInfo = static_cast<TcxCustomLabelViewInfo*>(cell.get());
  // The text goes into the view info first, because Calculate is given only the bounds and lays
  // out the text it finds there.
  inplace->EditValueToDrawValue(&canvas, Variant(u"Codec"), cellInfo);
  inplace->Calculate(&canvas, TRect{0, 0, 100, 20}, false, cellInfo);
  EXPECT_EQ((TRect{1, 1, 1, 1}), cellInfo->DrawTextOffsets);
  EXPECT_EQ(TRect{}, cellInfo->FocusRect);

  for (bool focused : {false, true}) {
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(host->Style(), false));
    std::unique_ptr<TcxContainerViewInfo> info(properties.GetViewInfoClass()());
    auto* vi = static_cast<TcxCustomLabelViewInfo*>(info.get());
    data->Focused = focused;
    data->EditValueToDrawValue(&canvas, Variant(u"Codec"), vi);
    data->Calculate(&canvas, TRect{0, 0, 100, 20}, false, vi);
    const TRect t = vi->FLabelTextRect;
    ASSERT_GT(t.Right, t.Left);
    // The focus rectangle lies one pixel outside the text on every side, and is empty without the
    // focus.
    EXPECT_EQ(focused ? (TRect{t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1}) : TRect{}, vi->FocusRect) << focused;
  }
  canvas.Dormant();
}

// A transparent label in a cell shows the cell's own pixels until it has the
// focus; focused it paints its background colour.
TEST_F(cxLabelTest, ATransparentLabelInPlaceShowsTheCanvasOnlyWhileNotFocused) {
  // The host only lends its style; the painting is done by view info made here over a bitmap
  // filled with red.
  TcxLabel* host = NewLabel(u"Codec");
  TcxLabelProperties properties(nullptr);
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    TBitmap bitmap(100, 20);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(TRect{0, 0, 100, 20});
    TcxCanvas canvas(bitmap.Canvas());
    std::unique_ptr<TcxCustomEditViewData> data(properties.CreateViewData(host->Style(), true));
    std::unique_ptr<TcxContainerViewInfo> info(properties.GetViewInfoClass()());
    auto* vi = static_cast<TcxCustomLabelViewInfo*>(info.get());
    data->Focused = focused;
    data->EditValueToDrawValue(&canvas, Variant(u"Codec"), vi);
    data->Calculate(&canvas, TRect{0, 0, 100, 20}, false, vi);
    vi->Transparent = true;  // as a cell over a background picture sets it
    vi->BackgroundColor(clYellow);
    vi->Paint(&canvas);
    // away from the text, and the text itself drawn either way
    EXPECT_EQ(TColor(ColorToRGB(focused ? clYellow : clRed)), bitmap.Canvas()->Pixels(97, 17));
    EXPECT_EQ(TColor(ColorToRGB(focused ? clYellow : clRed)), bitmap.Canvas()->Pixels(2, 2));
    Integer ink = 0;
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 100; ++x) {
        const TColor c = TColor(bitmap.Canvas()->Pixels(x, y));
        // Any pixel that is neither red nor yellow counts as text. This shows that the text is
        // drawn in both cases and not lost with the background.
        ink += c != TColor(ColorToRGB(clRed)) && c != TColor(ColorToRGB(clYellow));
      }
    EXPECT_GT(ink, 10);
  }
}

// Centred wrapped text finds its width with whole words, so a word wider
// than the label stays one line, centred across it.
TEST_F(cxLabelTest, AWrappedCentredWordWiderThanTheLabelStaysWhole) {
  TcxLabel* label = NewLabel(u"Transcoding", 10, 10, 30, 60);
  label->Properties()->SetWordWrap(true);
  label->Properties()->Alignment()->SetHorz(taCenter);
  label->ShortRefreshContainer(false);
  TcxScreenCanvas canvas;
  canvas.SetFont(label->Style()->GetVisibleFont());
  const TSize word = canvas.TextExtent(u"Transcoding");
  canvas.Dormant();
  const TRect t = label->LabelViewInfo()->FLabelTextRect;
  const TRect client = label->LabelViewInfo()->ClientRect;
  // Makes sure that the word really is wider than the label; otherwise the checks below would not
  // test the overflow.
  ASSERT_GT(word.cx, client.Right - client.Left);
  EXPECT_EQ(word.cx, t.Right - t.Left);
  // Equal sums mean equal middles, without halving. Say the client runs from 0 to 30 and the word
  // is 60 wide: it lies from -15 to 45, and both sums are 30.
  EXPECT_EQ(client.Left + client.Right, t.Left + t.Right);
  EXPECT_EQ(word.cy, t.Bottom - t.Top) << "one line";
}

// The base line follows the text where the alignment puts it; turned text has none.
TEST_F(cxLabelTest, TheTextBaseLineFollowsTheVerticalAlignment) {
  TcxLabel* top = NewLabel(u"Gain", 10, 10, 120, 60);
  TcxLabel* bottom = NewLabel(u"Gain", 10, 80, 120, 60);
  bottom->Properties()->Alignment()->SetVert(taBottomJustify);
  bottom->ShortRefreshContainer(false);
  TcxScreenCanvas canvas;
  canvas.SetFont(top->Style()->GetVisibleFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.FontDC(), &tm);
  canvas.Dormant();
  EXPECT_EQ(top->LabelViewInfo()->FLabelTextRect.Top + tm.tmAscent + 1, top->GetTextBaseLine());
  // Measured up from the bottom of the text here, and down from its top in the line before. For
  // one line, ascent plus descent is the text height, so both name the same place in the text.
  EXPECT_EQ(bottom->LabelViewInfo()->FLabelTextRect.Bottom - tm.tmDescent + 1, bottom->GetTextBaseLine());
  // In a label 60 pixels high this puts the base line in the lower third, so the bottom alignment
  // must have taken effect.
  EXPECT_GT(bottom->GetTextBaseLine(), 40);
  EXPECT_TRUE(top->HasTextBaseLine());
  top->Properties()->SetAngle(90);
  EXPECT_FALSE(top->HasTextBaseLine());
}

// Under visual styles a bordered label draws inside the edit theme's
// content rect; a borderless one is not themed.
TEST_F(cxLabelTest, UnderVisualStylesOnlyABorderedLabelIsThemed) {
  TUxThemeFake fake;
  // The same 8 pixels are used below to part the margin from the inside when the pixels are
  // counted.
  fake.ContentMargin = 8;
  TcxLabel* plain = NewLabel(u"WWWW", 10, 10, 80, 30);
  TcxLabel* framed = NewLabel(u"WWWW", 10, 50, 80, 30);
  framed->Style()->SetBorderStyle(cbsSingle);
  for (TcxLabel* label : {plain, framed}) {
    label->Style()->LookAndFeel()->SetNativeStyle(true);
    label->Style()->SetColor(clYellow);
    label->Properties()->Alignment()->SetVert(taVCenter);
    label->ShortRefreshContainer(false);
  }
  EXPECT_FALSE(plain->LabelViewInfo()->NativeStyle);
  ASSERT_TRUE(framed->LabelViewInfo()->NativeStyle);
  const TPicture picture = Paint(framed);
  const TRect client = framed->LabelViewInfo()->ClientRect;
  const TColor yellow = TColor(ColorToRGB(clYellow));
  Integer inMargin = 0, inside = 0;
  // Any pixel that is not yellow is taken for text. Only the left margin is counted apart;
  // everything from 8 pixels on counts as inside.
  for (Integer y = client.Top; y < client.Bottom; ++y)
    for (Integer x = client.Left; x < client.Right; ++x)
      if (picture.Bitmap->Canvas()->Pixels(x, y) != yellow) ++(x < client.Left + 8 ? inMargin : inside);
  EXPECT_EQ(0, inMargin) << "the text starts at the client's edge but is cut at the content's";
  EXPECT_GT(inside, 20);
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "label-themed-frame.png"));
}

// A label read from a form gets its window as it is loaded.
TEST_F(cxLabelTest, ALoadedLabelHasItsWindow) {
  // The reader creates components from the class names in the stream, so the class has to be
  // registered before the form is read back.
  RegisterClasses({TcxLabel::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Captions");
  auto* label = new TcxLabel(written.get());
  label->SetParent(written.get());
  label->SetName(u"Title");
  label->SetCaption(u"Output");
  // The form is given away here, so neither written nor label may be used afterwards; the loaded
  // copy is found by its component name.
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = dynamic_cast<TcxLabel*>(read->FindComponent(u"Title"));
  ASSERT_NE(nullptr, loaded);
  EXPECT_TRUE(loaded->HandleAllocated());
  EXPECT_EQ(String(u"Output"), loaded->Caption());
}

TEST_F(cxLabelTest, TheAcceleratorFocusesTheFocusControl) {
  TcxLabel* label = NewLabel(u"&Name");
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 80, 100, 21);
  label->SetFocusControl(edit);
  // The focus is put elsewhere first, so that the edit can only have it through the accelerator.
  // VK_MENU is the Alt key, so the keys pressed are Alt+N, from the "&N" of the caption.
  Other->SetFocus();
  Application->ProcessMessages();
  KeyWith(VK_MENU, 'N');
  EXPECT_TRUE(edit->Focused());
  delete edit;
  // The label must drop its pointer when the control is destroyed, or the next accelerator would
  // reach freed memory.
  EXPECT_EQ(nullptr, label->FocusControl());
}

// Labels turned, outlined, extruded and with lines beside progress bars.
TEST_F(cxLabelTest, LabelsAndProgressBars) {
  Form->SetBounds(40, 40, 360, 330);
  Application->ProcessMessages();
  struct TLabelCase {
    const char16_t* Caption;
    // Holds left, top, right and bottom; the width and height for SetBounds are worked out from
    // it. {130, 32, 260, 60} becomes a label of 130 by 28.
    TRect Bounds;
    Integer Angle;
    TcxLabelEffect Effect;
    Word Depth;
    TcxLabelStyle Style;
    bool Line;
  };
  const TLabelCase labels[] = {
      {u"Normal with a line", {8, 8, 200, 28}, 0, cxleNormal, 0, cxlsNormal, true},
      {u"Extruded", {8, 32, 120, 60}, 0, cxleExtrude, 5, cxlsNormal, false},
      {u"Cool shadow", {130, 32, 260, 60}, 0, cxleCool, 3, cxlsNormal, false},
      {u"Outlined", {8, 64, 120, 96}, 0, cxleNormal, 0, cxlsOutLine, false},
      {u"Raised", {130, 64, 260, 96}, 0, cxleNormal, 0, cxlsRaised, false},
      {u"Turned 90", {270, 8, 300, 150}, 90, cxleNormal, 0, cxlsNormal, true},
      {u"Turned 30", {200, 100, 350, 170}, 30, cxleFun, 4, cxlsNormal, false},
  };
  // Kept in the order of the cases, since the pixel check at the end pairs made[i] with labels[i].
  std::vector<TcxLabel*> made;
  for (const TLabelCase& c : labels) {
    auto* label = new TcxLabel(Form);
    made.push_back(label);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Right - c.Bounds.Left, c.Bounds.Bottom - c.Bounds.Top);
    label->SetCaption(c.Caption);
    label->Style()->Font()->SetSize(c.Style == cxlsOutLine ? 16 : 10);
    TcxLabelProperties* p = label->Properties();
    p->SetAngle(c.Angle);
    p->SetLabelEffect(c.Effect);
    p->SetDepth(c.Depth);
    p->SetLabelStyle(c.Style);
    p->LineOptions()->SetVisible(c.Line);
    if (c.Angle == 90) p->Alignment()->SetVert(taBottomJustify);
  }
  // Each bar is 20 high and the step is 26, so the four bars start at 175, 201, 227 and 253 with
  // gaps of 6 pixels.
  Integer y = 175;
  for (auto style : {cxbsSolid, cxbsLEDs, cxbsGradientLEDs, cxbsAnimation}) {
    auto* bar = new TcxProgressBar(Form);
    bar->SetParent(Form);
    bar->SetBounds(8, y, 180, 20);
    bar->Properties()->SetBarStyle(style);
    bar->Properties()->SetAnimationSpeed(0);
    bar->Properties()->SetShowOverload(style == cxbsSolid);
    bar->Properties()->SetShowPeak(style == cxbsSolid);
    bar->Properties()->SetPeakValue(96);
    bar->SetPosition(style == cxbsSolid ? 90 : 45);
    y += 26;
  }
  auto* vertical = new TcxProgressBar(Form);
  vertical->SetParent(Form);
  vertical->SetBounds(200, 175, 22, 100);
  vertical->Properties()->SetOrientation(cxorVertical);
  vertical->SetPosition(60);
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "label-progress.png"));
  // Each caption leaves its ink (pixels unlike the form) within its label:
  // the one turned by 90 degrees stands upright, the line beside the first
  // runs on to its right end.
  const COLORREF face = ColorToRGB(Form->Color());
  for (size_t i = 0; i < made.size(); ++i) {
    TcxLabel* label = made[i];
    // Starts inside out, with Left at the label's width and Right at 0. A label without ink keeps
    // these values and fails the check that Left is less than Right.
    TRect ink{label->Width(), label->Height(), 0, 0};
    HDC dc = GetDC(label->Handle());
    for (Integer y = 0; y < label->Height(); ++y)
      for (Integer x = 0; x < label->Width(); ++x)
        if (GetPixel(dc, x, y) != face)
          ink = TRect{std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                      std::max(ink.Bottom, y + 1)};
    // Released before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the DC.
    ReleaseDC(label->Handle(), dc);
    SCOPED_TRACE(StringToUTF8(labels[i].Caption));
    ASSERT_LT(ink.Left, ink.Right);
    if (labels[i].Angle == 90) {
      EXPECT_GT(ink.Height(), 3 * ink.Width());
    }
    if (labels[i].Line && labels[i].Angle == 0) {
      // The first label is 192 wide, so its ink has to reach beyond pixel 188. The caption alone
      // need not get that far; the line has to.
      EXPECT_GT(ink.Right, label->Width() - 4);
    }
  }
}

}  // namespace
namespace {

// Turned text lies in its turned cell: the glyphs turn with the font, not only the pen.
TEST_F(cxLabelTest, TurnedTextLiesInItsCell) {
  for (Integer angle : {90, 180, 270}) {
    TBitmap bitmap(200, 200);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect{0, 0, 200, 200});
    TcxCanvas canvas(bitmap.Canvas());
    TcxLabel* label = NewLabel(u"Turned");
    label->Style()->Font()->SetSize(10);
    canvas.SetFont(label->Style()->GetVisibleFont());
    // Measured before the font is turned, as the cells below are built from the flat width and
    // height.
    const TSize extent = canvas.TextExtent(u"Turned");
    ASSERT_TRUE(cxExtEditUtils::SetCanvasFontAngle(&canvas, canvas.Font(), angle));
    // ExtTextOutW draws with the font selected in the DC, so the turned font has to be selected by
    // hand. The transparent background mode then leaves only the glyphs as ink.
    SelectObject(canvas.Handle(), canvas.Font()->Handle());
    SetBkMode(canvas.Handle(), TRANSPARENT);
    ExtTextOutW(canvas.Handle(), 100, 100, 0, nullptr, u"Turned", 6, nullptr);
    TRect ink{MaxInt, MaxInt, -1, -1};
    for (Integer y = 0; y < 200; ++y)
      for (Integer x = 0; x < 200; ++x)
        if (bitmap.Canvas()->Pixels(x, y) != 0xFFFFFF) {
          ink.Left = std::min(ink.Left, x);
          ink.Top = std::min(ink.Top, y);
          ink.Right = std::max(ink.Right, x + 1);
          ink.Bottom = std::max(ink.Bottom, y + 1);
        }
    // The cell turns around the pen position (100, 100). For a text of 40 by 16 it is {100, 60,
    // 116, 100} at 90 degrees, running up, {60, 84, 100, 100} at 180, running left, and {84, 100,
    // 100, 140} at 270, running down. The checks allow one pixel over on each side.
    const TRect cell = angle == 90    ? TRect{100, 100 - extent.cx, 100 + extent.cy, 100}
                       : angle == 180 ? TRect{100 - extent.cx, 100 - extent.cy, 100, 100}
                                      : TRect{100 - extent.cy, 100, 100, 100 + extent.cx};
    ASSERT_GE(ink.Right, 0) << angle;
    EXPECT_GE(ink.Left, cell.Left - 1) << angle;
    EXPECT_GE(ink.Top, cell.Top - 1) << angle;
    EXPECT_LE(ink.Right, cell.Right + 1) << angle;
    EXPECT_LE(ink.Bottom, cell.Bottom + 1) << angle;
    // Across the line the glyphs take most of the cell, as they do unturned.
    const Integer across = angle == 180 ? ink.Bottom - ink.Top : ink.Right - ink.Left;
    EXPECT_GE(across, extent.cy / 2) << angle;
  }
}

}  // namespace
