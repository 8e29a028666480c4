// The skin info: every part a painter reads, resolved from the embedded
// skins, placeholders for what a skin lacks, and resolution again on change.

#include <set>

#include "../../platform/GdiTestUtil.h"
#include "SkinsCoreTestUtil.h"
#include "../../support/SkinArt.h"
#include "core/Resources.h"
#include "core/Utf.h"
#include "ui/skins/zqSkinInfo.h"

namespace {

// The embedded skins that EveryEmbeddedSkinResolvesWithoutPlaceholders loads one by one; each name
// is both the name to load and the Name() the loaded skin has to report.
const char16_t* const SkinInfoBuiltInNames[] = {u"Black",
                                                u"Blue",
                                                u"Caramel",
                                                u"Coffee",
                                                u"Darkroom",
                                                u"DarkSide",
                                                u"Foggy",
                                                u"GlassOceans",
                                                u"iMaginary",
                                                u"Lilian",
                                                u"LiquidSky",
                                                u"LondonLiquidSky",
                                                u"McSkin",
                                                u"MoneyTwins",
                                                u"Office2007Black",
                                                u"Office2007Blue",
                                                u"Office2007Green",
                                                u"Office2007Pink",
                                                u"Office2007Silver",
                                                u"Office2010Black",
                                                u"Office2010Blue",
                                                u"Office2010Silver",
                                                u"Pumpkin",
                                                u"Seven",
                                                u"Sharp",
                                                u"Silver",
                                                u"Springtime",
                                                u"Stardust",
                                                u"Summer2008",
                                                u"Valentine",
                                                u"Xmas2008Blue"};

// Hands out a raw pointer. A TzqSkinInfo constructor takes the skin over, so tests that pass it on
// do not delete it, unless they take it back with SetSkin(nullptr) first.
TzqSkin* SkinInfoLoad(const String& AName) { return new TzqSkin(AName, HInstance, true); }

// Counts the placeholders in a group by their sosUnassigned state. Compared with the group's
// Count(), it shows whether each element is a placeholder or only some are.
int SkinInfoUnassignedCount(TzqSkinControlGroup* AGroup) {
  int n = 0;
  for (Integer i = 0; i < AGroup->Count(); ++i)
    if (AGroup->Elements(i)->State().Contains(sosUnassigned)) ++n;
  return n;
}

// Raw() keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so the outer
// channels swap: raw 0xFF0000 becomes 0x0000FF, the red the tests compare with.
COLORREF SkinInfoPixel(const TTestCanvas& ACanvas, int x, int y) {
  const uint32_t p = ACanvas.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

class TSkinInfoTest : public TSkinsCoreTest {};

}  // namespace

TEST_F(TSkinInfoTest, EveryEmbeddedSkinResolvesWithoutPlaceholders) {
  // The exceptions among the skins. They are checked by equality in both directions, so a skin
  // fails when it lacks the element without being listed and also when it is listed but behaves
  // like the rest.
  const std::set<String> withRibbonHidden{u"Office2010Black", u"Office2010Blue", u"Office2010Silver"};
  const std::set<String> withoutGrips{u"Caramel",   u"Coffee", u"Darkroom", u"Foggy", u"GlassOceans",
                                      u"iMaginary", u"Lilian", u"McSkin",   u"Sharp", u"Stardust"};
  for (const char16_t* name : SkinInfoBuiltInNames) {
    SCOPED_TRACE(std::string(StringToUTF8(name)));
    TzqSkinInfo info(SkinInfoLoad(name));
    ASSERT_EQ(info.Skin()->Name(), String(name));
    EXPECT_FALSE(info.Skin()->HasMissingElements());
    EXPECT_EQ(info.Skin()->GroupCount(), 13);
    EXPECT_EQ(info.RibbonFormCaptionRibbonHidden != nullptr, withRibbonHidden.count(name) == 1);
    EXPECT_EQ(info.MainMenuCustomize == nullptr, withoutGrips.count(name) == 1);
    EXPECT_EQ(info.MainMenuDrag == nullptr, withoutGrips.count(name) == 1);
    // A sample of each kind of field.
    EXPECT_NE(info.ButtonElements, nullptr);
    EXPECT_NE(info.FormIcons[1][sfiClose], nullptr);
    // These slots are null although the skin reports nothing missing: they get no placeholder, so
    // code that walks the arrays has to expect null here.
    EXPECT_EQ(info.FormIcons[1][sfiMenu], nullptr);
    EXPECT_EQ(info.GroupBoxCaptionElements[cxgpCenter], nullptr);
    EXPECT_EQ(info.LayoutViewRecordCaptionElements[cxgpCenter], nullptr);
    EXPECT_NE(info.EditButtonGlyphs[cxbkSpinRightBtn], nullptr);
    // Two button kinds share one glyph element, so a change to that element shows on both.
    EXPECT_EQ(info.EditButtonGlyphs[cxbkEditorBtn], info.EditButtonGlyphs[cxbkEllipsisBtn]);
    EXPECT_NE(info.SelectionColor, nullptr);
    EXPECT_GE(info.FormCaptionDelta, 1);
    // Asserted rather than expected, because the next line dereferences the result. The first
    // argument is true for a horizontal bar: with false the page part below is named
    // ScrollContentVert.
    ASSERT_NE(info.ScrollBar_Elements(true, sbpLineDown), nullptr);
    EXPECT_EQ(info.ScrollBar_Elements(true, sbpLineDown)->ImageIndex(), 3);
    EXPECT_EQ(info.ScrollBar_Elements(false, sbpPageUp)->Element()->Name(), u"ScrollContentVert");
    EXPECT_EQ(info.ScrollBar_Elements(false, sbpNone), nullptr);
    // The border widths are derived from the frame pictures: frame 0 gives the left width, frame 3
    // the bottom height. A skin with a wider picture changes the form's border with no other
    // setting.
    EXPECT_EQ(info.FormBorderWidths[1].Left, info.FormFrames[1][0]->Image()->Size().cx);
    EXPECT_EQ(info.FormBorderWidths[1].Bottom, info.FormFrames[1][3]->Image()->Size().cy);
  }
}

TEST_F(TSkinInfoTest, AMissingGroupGetsPlaceholdersThatDrawRedCrosses) {
  TzqSkin* skin = SkinInfoLoad(u"Blue");
  // The group has to go before the skin info is built, since the constructor is what resolves the
  // parts and fills the gaps with placeholders.
  skin->GroupList()->FreeAndRemove(skin->GetGroupByName(u"NavPane"));
  TzqSkinInfo info(skin);
  ASSERT_NE(info.Group_NavPane, nullptr);
  EXPECT_EQ(info.Group_NavPane->State(), TzqSkinObjectStates{sosUnassigned});
  // The placeholder group is filled as the fields are resolved, one element for each NavPane
  // element a painter reads. A new NavPane element in the skin info raises both 17s.
  EXPECT_EQ(info.Group_NavPane->Count(), 17);
  EXPECT_EQ(SkinInfoUnassignedCount(info.Group_NavPane), 17);
  EXPECT_TRUE(skin->HasMissingElements());
  // Only groups and elements get placeholders. A missing property leaves its field null, and the
  // reader has to supply the default.
  EXPECT_EQ(info.NavPaneCaptionHeight, nullptr);
  EXPECT_EQ(info.NavPaneOffsetGroupBorders, nullptr);
  ASSERT_NE(info.NavPaneScrollButtons[1], nullptr);
  EXPECT_EQ(info.NavPaneScrollButtons[1]->Name(), u"ScrollDownButton");

  // The placeholder stretched over three sizes, saved to look at.
  TTestCanvas sheet(130, 70, 0xC0C0C0);
  // Bounds takes left, top, width and height. The last place ends at 126 x 64, so all three fit
  // the 130 x 70 sheet without touching each other.
  const TRect places[] = {Bounds(4, 4, 16, 16), Bounds(28, 4, 32, 32), Bounds(68, 4, 58, 60)};
  for (const TRect& r : places) info.NavPaneItem->Draw(sheet.DC, r);
  sheet.SavePng("SkinInfoPlaceholder.png");
  for (const TRect& r : places) {
    // Red at the corners and the centre of the cross, the grey background between the arms.
    EXPECT_EQ(SkinInfoPixel(sheet, r.Left, r.Top), 0x0000FFu);
    EXPECT_EQ(SkinInfoPixel(sheet, r.Right - 1, r.Top), 0x0000FFu);
    // Only the red channel is compared, which allows for green and blue being mixed where the arms
    // cross. The background's red is 0xC0, so 0xFF still proves that something was drawn.
    EXPECT_EQ(GetRValue(SkinInfoPixel(sheet, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)), 0xFF);
    // For the first place the samples are the corners (4, 4) and (19, 4), the centre (12, 12), and
    // (12, 5) and (5, 12) between the arms. The last two also show that the cross has no frame one
    // pixel in from the edge.
    EXPECT_EQ(SkinInfoPixel(sheet, (r.Left + r.Right) / 2, r.Top + 1), 0xC0C0C0u);
    EXPECT_EQ(SkinInfoPixel(sheet, r.Left + 1, (r.Top + r.Bottom) / 2), 0xC0C0C0u);
  }
}

TEST_F(TSkinInfoTest, FormCaptionDeltaIsAtLeastOne) {
  TzqSkin* skin = SkinInfoLoad(u"Black");
  TzqSkinControlGroup* form = skin->GetGroupByName(u"Form");
  // Taking out the caption element removes its FontDelta as well, so the delta has to come from
  // the default.
  form->RemoveElement(form->GetElementByName(u"FormCaption"));
  TzqSkinInfo info(skin);
  ASSERT_NE(info.FormFrames[1][1], nullptr);
  EXPECT_TRUE(info.FormFrames[1][1]->State().Contains(sosUnassigned)) << "a placeholder";
  EXPECT_EQ(info.FormCaptionDelta, 1);

  // The placeholder is now part of the skin; a delta added to it is heard at once.
  auto* delta = static_cast<TzqSkinIntegerProperty*>(
      info.FormFrames[1][1]->AddProperty(u"FontDelta", TzqSkinIntegerProperty::StaticClass()));
  for (auto [value, expected] : {std::pair{0, 1}, {-2, 1}, {3, 3}}) {
    // Nothing asks the skin info to refresh: the change reaches it through its listener on the
    // skin. Values below 1 are raised to 1, so 0 and -2 both give 1 and 3 stays 3.
    delta->SetValue(value);
    EXPECT_EQ(info.FormCaptionDelta, expected) << "FontDelta " << value;
  }
}

TEST_F(TSkinInfoTest, ChangesInsideTheSkinResolveAgain) {
  TzqSkinInfo info(SkinInfoLoad(u"Seven"));
  TzqSkin* skin = info.Skin();
  ASSERT_NE(info.HyperLinkTextColor, nullptr);
  // The field points at the property itself, so it has to be cleared in the same step as the
  // deletion, or it would point at freed memory.
  info.Group_Editors->DeleteProperty(u"HyperLinkTextColor");
  EXPECT_EQ(info.HyperLinkTextColor, nullptr);
  TzqSkinColor* added = skin->AddColor(u"LayoutControlColor", clRed);
  (void)added;
  skin->ColorList()->FreeAndRemove(skin->GetColorByName(u"SelectionColor"));
  EXPECT_EQ(info.SelectionColor, nullptr);
  // A colour value follows the property's value.
  auto* dock = info.DockControlCaption;
  // The skin may or may not define this colour, so it is added when absent; the check below then
  // works with either.
  auto* inactive = static_cast<TzqSkinColor*>(dock->GetPropertyByName(u"InactiveCaptionTextColor"));
  if (!inactive)
    inactive = static_cast<TzqSkinColor*>(dock->AddProperty(u"InactiveCaptionTextColor", TzqSkinColor::StaticClass()));
  inactive->SetValue(TColor(0x123456));
  // This field is a copied TColor, not a pointer, so it goes stale unless a plain value change
  // resolves the fields again.
  EXPECT_EQ(info.DockControlCaptionNonFocusedTextColor, TColor(0x123456));
  // Resolving again after each change must not register another listener: one skin info stays one
  // listener.
  EXPECT_EQ(skin->ListenerCount(), 1);
}

TEST_F(TSkinInfoTest, WithoutASkinEveryFieldIsClear) {
  TzqSkin* skin = SkinInfoLoad(u"Office2007Blue");
  TzqSkinInfo info(skin);
  auto* grow = static_cast<TzqSkinIntegerProperty*>(info.Group_Tabs->GetPropertyByName(u"SelectedHeaderHGrow"));
  if (!grow)
    grow = static_cast<TzqSkinIntegerProperty*>(
        info.Group_Tabs->AddProperty(u"SelectedHeaderHGrow", TzqSkinIntegerProperty::StaticClass()));
  // A value other than zero is set first, so that the zero expected after SetSkin(nullptr) proves
  // a reset and not a field that was never filled.
  grow->SetValue(4);
  EXPECT_EQ(info.PageControlIndents[3], 4);
  // Detaching leaves the skin alive and gives it back to the test. That is why its listener count
  // can still be read and why the test deletes it at the end.
  info.SetSkin(nullptr);
  EXPECT_EQ(skin->ListenerCount(), 0);
  EXPECT_EQ(info.Group_Bars, nullptr);
  EXPECT_EQ(info.ButtonElements, nullptr);
  EXPECT_EQ(info.FormFrames[1][1], nullptr);
  EXPECT_EQ(info.SelectionColor, nullptr);
  // A cleared field goes to its own neutral value: pointers to null, indents to 0, colours to
  // clDefault, and the caption delta to 1, its lower bound.
  EXPECT_EQ(info.FormCaptionDelta, 1);
  EXPECT_EQ(info.PageControlIndents[3], 0);
  EXPECT_EQ(info.DockControlIndents[0], 0);
  EXPECT_EQ(info.RibbonTabText[0], clDefault);
  EXPECT_EQ(info.ScrollBar_Elements(false, sbpThumbnail), nullptr);
  delete skin;
}

TEST_F(TSkinInfoTest, AnIntegerWhereAColourIsExpectedIsAnInvalidCast) {
  TzqSkin* skin = new TzqSkin(u"Broken");
  // The property has the name the skin info reads as a colour but the class of an integer. The
  // skin is built by hand from its name alone, with no resource behind it.
  skin->AddGroup(u"Editors")->AddProperty(u"HyperLinkTextColor", TzqSkinIntegerProperty::StaticClass());
  TzqSkinInfo info(nullptr);
  EXPECT_THROW(info.SetSkin(skin), EInvalidCast);
  // The skin info lives to the end of the test, so it has to let go of the skin before the skin is
  // deleted.
  info.SetSkin(nullptr);
  delete skin;
  // Handed to the constructor, the skin is freed with the failed skin info.
  TzqSkin* owned = new TzqSkin(u"Broken");
  owned->AddGroup(u"Editors")->AddProperty(u"HyperLinkTextColor", TzqSkinIntegerProperty::StaticClass());
  EXPECT_THROW(TzqSkinInfo{owned}, EInvalidCast);
  // GetIntegerPropertyValue raises the same way, and defaults without a property.
  TzqSkinElement element;
  element.AddProperty(u"Height", TzqSkinColor::StaticClass());
  // The skin info has no skin at this point; the lookup works on the element it is given. A wrong
  // class raises, while a missing property or a null element returns the default passed in.
  EXPECT_THROW(info.GetIntegerPropertyValue(&element, u"Height", 5), EInvalidCast);
  EXPECT_EQ(info.GetIntegerPropertyValue(&element, u"Width", 5), 5);
  EXPECT_EQ(info.GetIntegerPropertyValue(nullptr, u"Width", 7), 7);
}

TEST_F(TSkinInfoTest, EveryElementOfASkinDrawsInEachStateAndImageIndex) {
  // The sheet shows the frames of each element in 20 × 20 cells, image
  // index by image index, state by state in ascending order; an element
  // starts a new row when its frames do not fit on the current one.
  TzqSkinInfo info(SkinInfoLoad(u"Office2007Blue"));
  TzqSkin* skin = info.Skin();
  constexpr int cell = 20, columns = 48;
  // States() is a bit mask, so the union holds each state for which the image or the glyph has a
  // frame.
  auto statesOf = [](TzqSkinElement* AElement) { return AElement->Image()->States() | AElement->Glyph()->States(); };
  auto frames = [&](TzqSkinElement* AElement) {
    int states = 0;
    for (int s = 0; s < zqSkinElementStateCount; ++s) states += (statesOf(AElement) >> s) & 1;
    // An element without any states still takes one cell per image index. Three states with two
    // images take 3 * 2 = 6 cells.
    return std::max(states, 1) * AElement->ImageCount();
  };
  // A dry run of the layout, because the sheet needs its height before anything is drawn. It has
  // to follow the same wrapping rule as the drawing loop below, or frames would land outside the
  // sheet.
  int rows = 1, used = 0;
  for (Integer g = 0; g < skin->GroupCount(); ++g)
    for (Integer e = 0; e < skin->Groups(g)->Count(); ++e) {
      const int n = frames(skin->Groups(g)->Elements(e));
      // With 45 cells used, an element of 6 frames would reach 51 of 48, so it wraps. The check
      // for used > 0 stops a very wide element from leaving an empty row before it.
      if (used + n > columns && used > 0) ++rows, used = 0;
      used += n + 1;
    }
  TTestCanvas sheet(columns * cell, rows * cell, 0xFF00FF);
  int row = 0, column = 0, checked = 0;
  const qvTest::TSkinArt art("Office2007Blue");
  struct TCheck {
    TRect R;
    uint32_t Colour;
    std::string What;
  };
  std::vector<TCheck> checks;
  for (Integer g = 0; g < skin->GroupCount(); ++g)
    for (Integer e = 0; e < skin->Groups(g)->Count(); ++e) {
      TzqSkinElement* element = skin->Groups(g)->Elements(e);
      const std::string name = StringToUTF8(skin->Groups(g)->Name() + u"/" + element->Name());
      if (column + frames(element) > columns && column > 0) ++row, column = 0;
      for (Integer index = 0; index < element->ImageCount(); ++index)
        for (int s = 0; s < zqSkinElementStateCount; ++s) {
          // States without a frame are skipped. An element with no states at all is drawn once as
          // state 0, which matches the minimum of one cell counted in frames.
          if (!((statesOf(element) >> s) & 1) && !(s == 0 && statesOf(element) == 0)) continue;
          // At the frame's own size where it fits the cell, so that thin
          // marks (separator lines) keep their colour.
          TSize size = element->Image()->Empty() ? element->Glyph()->Size() : element->Image()->Size();
          if (size.cx <= 0 || size.cy <= 0) size = TSize{cell - 2, cell - 2};
          // The cell keeps a one-pixel border, so a frame is at most 18 x 18 and neighbours do not
          // touch.
          const TRect r =
              Bounds(column * cell + 1, row * cell + 1, std::min(cell - 2, size.cx), std::min(cell - 2, size.cy));
          element->Draw(sheet.DC, r, index, TzqSkinElementState(s));
          // The frame shows the face the palette gives its kind and state,
          // or its ink where the face is clear.
          if (!element->Image()->Empty() || !element->Glyph()->Empty()) {
            // The expected colour is only noted here. The pixels are read back once, after
            // everything is drawn, instead of once per frame.
            uint32_t expected = art.Face(name, s);
            if (expected == qvTest::kSkinArtClear) expected = art.Ink(name, s);
            checks.push_back({r, expected, name + " state " + std::to_string(s) + " image " + std::to_string(index)});
            ++checked;
          }
          ++column;
        }
      ++column;
    }
  std::vector<uint32_t> pixels(size_t(sheet.W) * size_t(sheet.H));
  GetBitmapBits(sheet.Bitmap, LONG(pixels.size() * 4), pixels.data());
  for (const TCheck& c : checks) {
    // One pixel of the exact colour is enough, since gradients, borders and glyphs may cover the
    // rest of the frame.
    int seen = 0;
    for (int y = c.R.Top; y < c.R.Bottom; ++y)
      for (int x = c.R.Left; x < c.R.Right; ++x)
        seen += (pixels[size_t(y) * size_t(sheet.W) + size_t(x)] & 0xFFFFFF) == c.Colour;
    EXPECT_GT(seen, 0) << c.What;
  }
  sheet.SavePng("SkinInfoOffice2007BlueElements.png");
  // Guards against an empty run: without it the test would pass if no element had a picture.
  EXPECT_GT(checked, 200);
}
