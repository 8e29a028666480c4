// The skin painter and the built-in skins: registration, lazy loading, the
// fallback to the Office-2003 painter, the edge cases of the skinned
// operations and pixels sampled where the skin generator's rule puts known
// colours.

#include <set>

#include "../../platform/GdiTestUtil.h"
#include "SkinsTestUtil.h"
#include "core/DynLib.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/skins/cxLookAndFeels.h"
#include "ui/skins/zqSkinsBuiltIn.h"
#include "ui/skins/zqSkinsDefaultPainters.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"
#include "../../support/SkinArt.h"

namespace {

// Office 2007 Blue's artwork: the colours its elements were drawn in.
const qvTest::TSkinArt& BlueArt() {
  // Built on the first call and kept until the process ends, so the tests share one copy of the
  // artwork.
  static const qvTest::TSkinArt art("Office2007Blue");
  return art;
}

// Raw holds red in bits 16 to 23 and blue in the low byte, while a COLORREF holds red in the low
// byte, so the channels are swapped: 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF. The
// top byte is dropped.
COLORREF SkinPainterTestPixel(const TTestCanvas& ACanvas, int x, int y) {
  const uint32_t p = ACanvas.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// The face and the ink the artwork gives an element ("<group>/<name>") in state s, as GDI colours.
COLORREF SkinPainterTestFace(const char* AElement, int s) { return qvTest::TSkinArt::Gdi(BlueArt().Face(AElement, s)); }
COLORREF SkinPainterTestInk(const char* AElement, int s) { return qvTest::TSkinArt::Gdi(BlueArt().Ink(AElement, s)); }

// Starts the painter, look-and-feel and built-in skin units afresh for each test, so a test finds
// the registry as start-up leaves it. The static helpers below look into that registry and can be
// used once SetUp has run.
class TSkinPainterTest : public TSkinsTest {
 protected:
  void SetUp() override {
    TSkinsTest::SetUp();
    // Must come before InitializeUnits: start-up has to find the entry point already absent for
    // the skin painters to be left out.
    if (FWithoutImaging) {
      zqGDIPlusAPI::UnloadGdiPlus();
      qvDynLib::SetEntryPointAbsent("GdipCloneBitmapAreaI", true);
    }
    cxLookAndFeelPainters::RegisterUnit();
    cxLookAndFeels::RegisterUnit();
    zqSkinsBuiltIn::RegisterUnits();
    InitializeUnits();
  }
  void TearDown() override {
    TSkinsTest::TearDown();
    // SetUp may have unloaded GDI+, so it is asked for again once the base class has cleaned up.
    // This runs after the tests that never unloaded it too.
    zqGDIPlusAPI::EnsureGdiPlus(false);
  }

  static TcxLookAndFeelPaintersManager* Manager() { return cxLookAndFeelPainters::PaintersManager(); }
  // Gives nullptr both for a name that is not registered and for a painter of another class,
  // because dynamic_cast passes a null pointer through.
  static TzqSkinLookAndFeelPainter* SkinPainter(const String& AName) {
    return dynamic_cast<TzqSkinLookAndFeelPainter*>(Manager()->GetPainter(AName));
  }
  // Goes by the style each painter reports, so the Office, flat and other built-in painters in the
  // same registry are left out of the count.
  static int SkinPainterCount() {
    int n = 0;
    for (Integer i = 0; i < Manager()->Count(); ++i)
      if (Manager()->Items(i)->LookAndFeelStyle() == lfsSkin) ++n;
    return n;
  }

  // Read by SetUp alone, so a derived fixture has to set it before it calls the inherited SetUp;
  // setting it in a test body has no effect.
  bool FWithoutImaging = false;
};

// Runs the same start-up with GDI+ unloaded and one of its entry points reported absent. The flag
// is set first because the inherited SetUp acts on it.
class TSkinPainterWithoutImagingTest : public TSkinPainterTest {
 protected:
  void SetUp() override {
    FWithoutImaging = true;
    TSkinPainterTest::SetUp();
  }
};

// Hears painters leave the registry.
class TSkinPainterRemovals : public IcxLookAndFeelPainterListener {
 public:
  void PainterAdded(TcxCustomLookAndFeelPainter*) override {}
  // Keeps the name rather than the pointer, so the record can be read after the painter has gone.
  // Being a set, it counts distinct names: a painter reported twice would still count once.
  void PainterRemoved(TcxCustomLookAndFeelPainter* APainter) override { Names.insert(APainter->LookAndFeelName()); }
  std::set<String> Names;
};

}  // namespace

TEST_F(TSkinPainterTest, StartUpRegistersThe32SkinPaintersWithoutLoadingAnySkin) {
  // The counter is compared with this starting value, here and in the next tests, because skins
  // loaded earlier in the process may already have raised it.
  const Integer loads = zqSkinsLookAndFeelPainter::SkinLoadCount();
  EXPECT_EQ(SkinPainterCount(), 32);
  EXPECT_NE(Manager()->GetPainter(lfsOffice11), nullptr) << "the built-in painters stay";
  std::set<String> names;
  // The set shows only that a name is present; a doubled registration would not show here but in
  // the count of 32 above, which goes through the entries themselves.
  for (Integer i = 0; i < Manager()->Count(); ++i) names.insert(Manager()->Items(i)->LookAndFeelName());
  // The failure message narrows the first three characters of the name, \"Bla\" for \"Black\"; a
  // name added to this list needs at least three.
  for (const char16_t* name : {u"Black", u"DarkSide", u"iMaginary", u"Springtime", u"Xmas2008Blue", u"UserSkin"})
    EXPECT_EQ(names.count(name), 1u) << std::string(name, name + 3);
  ASSERT_NE(SkinPainter(u"office2007blue"), nullptr) << "found without regard to case";
  EXPECT_EQ(zqSkinsLookAndFeelPainter::SkinLoadCount(), loads) << "listing and finding load no skin";
  EXPECT_FALSE(SkinPainter(u"Black")->IsSkinLoaded());

  // Shut-down takes each one out by name while the registry still exists.
  TSkinPainterRemovals removals;
  Manager()->AddListener(&removals);
  // Called in the test body, while the listener is alive to hear it. Exactly 32 names also means
  // that no painter other than the skins' is announced as removed up to this point.
  FinalizeUnits();
  EXPECT_EQ(removals.Names.size(), 32u);
  EXPECT_EQ(removals.Names.count(u"UserSkin"), 1u);
  EXPECT_EQ(removals.Names.count(u"Office2010Silver"), 1u);
}

TEST_F(TSkinPainterWithoutImagingTest, WithoutTheImagingLibraryNoSkinPainterIsRegistered) {
  EXPECT_EQ(SkinPainterCount(), 0);
  TcxLookAndFeel lf;
  // Sets a Kind other than the skin's, so that the result tells which one was used: the skin name
  // is accepted although no painter answers to it, and the painter then comes from the Kind.
  lf.SetKind(lfFlat);
  lf.SetNativeStyle(false);
  lf.SetSkinName(u"Black");
  ASSERT_NE(lf.Painter(), nullptr);
  EXPECT_EQ(lf.Painter()->LookAndFeelStyle(), lfsFlat) << "the Kind draws instead";
}

TEST_F(TSkinPainterTest, DetailsAreReadAloneUntilTheFirstPaint) {
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Office2007Blue");
  const Integer loads = zqSkinsLookAndFeelPainter::SkinLoadCount();
  // Reads the details without the skin and leaves them in LoadedDetails, which is why the checks
  // below find the same pointer and an unchanged load count. All of them have to stand before the
  // first DrawButton, which loads the whole skin.
  TzqSkinDetails* details = painter->GetSkinDetails();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->DisplayName(), u"Office 2007 Blue");
  EXPECT_EQ(details->GroupName(), u"Office Skins");
  EXPECT_FALSE(painter->IsSkinLoaded());
  EXPECT_EQ(painter->LoadedDetails(), details);
  TzqSkinDetails* through = nullptr;
  EXPECT_TRUE(painter->GetPainterDetails(&through));
  EXPECT_EQ(through, details);
  EXPECT_EQ(zqSkinsLookAndFeelPainter::SkinLoadCount(), loads);

  TCanvasFixtureLite fx(40, 20);
  // The first paint brings in the skin, and the count goes up by exactly one.
  painter->DrawButton(&fx.Cx, TRect{0, 0, 40, 20}, u"", cxbsNormal, true, clDefault, clDefault, false, false);
  EXPECT_TRUE(painter->IsSkinLoaded());
  EXPECT_EQ(painter->LoadedDetails(), nullptr) << "the loaded skin carries its own details";
  EXPECT_EQ(zqSkinsLookAndFeelPainter::SkinLoadCount(), loads + 1);
  // After the load the details are fetched again and compared with the skin's own; the earlier
  // pointer is no longer the one LoadedDetails holds, so it is not used from here on.
  EXPECT_EQ(painter->GetSkinDetails(), painter->GetSkinInfo()->Skin()->Details());
  TzqSkinInfo* data = nullptr;
  EXPECT_TRUE(painter->GetPainterData(&data));
  EXPECT_EQ(data, painter->GetSkinInfo());

  // The user skin keeps its stored name and is found by its painter's name.
  TzqSkinLookAndFeelPainter* user = SkinPainter(u"UserSkin");
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(user->IsInternalPainter());
  EXPECT_EQ(user->GetSkinDetails()->DisplayName(), u"UserSkin");
  EXPECT_EQ(user->GetSkinInfo()->Skin()->Name(), u"defaultuserskindata");
  EXPECT_EQ(user->LookAndFeelName(), u"UserSkin");
}

TEST_F(TSkinPainterTest, AMissingResourceRaisesOnceThenTheInheritedDrawingRuns) {
  // Built directly and not registered, with a name that has no resource in the module. The painter
  // notes the failed load: the first draw raises, the second goes straight to the Office 2003
  // drawing.
  TzqSkinLookAndFeelPainter painter(u"NoSuchSkin", HInstance);
  TcxOffice11LookAndFeelPainter office;
  TCanvasFixtureLite got(30, 20), expected(30, 20);
  EXPECT_THROW(painter.DrawButton(&got.Cx, TRect{0, 0, 30, 20}, u"", cxbsHot, true, clDefault, clDefault, false, false),
               EResNotFound);
  painter.DrawButton(&got.Cx, TRect{0, 0, 30, 20}, u"", cxbsHot, true, clDefault, clDefault, false, false);
  office.DrawButton(&expected.Cx, TRect{0, 0, 30, 20}, u"", cxbsHot, true, clDefault, clDefault, false, false);
  // The failed draw used the same canvas, so a match also shows that it left nothing behind that
  // the second draw did not cover.
  EXPECT_EQ(got.Surface.Map({{0xFFFFFF, '.'}}), expected.Surface.Map({{0xFFFFFF, '.'}}));
  EXPECT_EQ(painter.LookAndFeelName(), u"NoSuchSkin");
}

TEST_F(TSkinPainterTest, WhereTheSkinLacksAPieceTheOffice2003PainterAnswers) {
  // A painter whose skin has none of its parts, and one whose button is taken away.
  TzqSkinLookAndFeelPainter empty;
  // A painter of the test's own, so that taking away its button does not touch the registered one.
  // GetSkinInfo loads the skin first; only then is there an element pointer to clear.
  TzqSkinLookAndFeelPainter skinned(u"Seven", HInstance);
  skinned.GetSkinInfo()->ButtonElements = nullptr;
  TcxOffice11LookAndFeelPainter office;
  for (TzqSkinLookAndFeelPainter* painter : {&empty, &skinned}) {
    for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
      // Fresh canvases for each state, so nothing left from the previous state can hide a
      // difference. The button is inset by one pixel to leave a margin in which drawing outside
      // its rect would show.
      TCanvasFixtureLite got(40, 22), expected(40, 22);
      painter->DrawButton(&got.Cx, TRect{1, 1, 39, 21}, u"", state, true, clDefault, clDefault, false, false);
      office.DrawButton(&expected.Cx, TRect{1, 1, 39, 21}, u"", state, true, clDefault, clDefault, false, false);
      // Every third pixel is compared, 14 columns by 8 rows. Columns 0 and 39 and rows 0 and 21
      // lie in the margin around the button. The mask drops the top byte, which carries no colour.
      const TTestPixels gotPx = got.Surface.Pixels(), expectedPx = expected.Surface.Pixels();
      for (int y = 0; y < 22; y += 3)
        for (int x = 0; x < 40; x += 3)
          ASSERT_EQ(gotPx.Raw(x, y) & 0xFFFFFF, expectedPx.Raw(x, y) & 0xFFFFFF) << x << "," << y;
      EXPECT_EQ(painter->ButtonBorderSize(state), office.ButtonBorderSize(state));
    }
  }
  // Asked of the empty painter only: the other one lacks just its button and still has the rest of
  // its skin.
  EXPECT_EQ(empty.SchedulerEventProgressOffsets(), office.SchedulerEventProgressOffsets());
  TCanvasFixtureLite got(30, 30), expected(30, 30);
  empty.DrawPanelBorders(&got.Cx, TRect{2, 2, 28, 28});
  office.DrawPanelBorders(&expected.Cx, TRect{2, 2, 28, 28});
  // One point on the left border and one on the bottom border; the rect ends before 28, so row 27
  // is its last.
  EXPECT_EQ(got.Surface.Raw(2, 10), expected.Surface.Raw(2, 10));
  EXPECT_EQ(got.Surface.Raw(15, 27), expected.Surface.Raw(15, 27));
}

TEST_F(TSkinPainterTest, EdgeCasesOfTheSkinnedOperations) {
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Office2007Blue");
  TzqSkinLookAndFeelPainterInfo* info = painter->GetSkinInfo();

  // Page areas paint nothing when normal and the page element when hot.
  {
    // The canvas starts white, so white in the middle after the first call means that nothing was
    // painted. The hot call on the same canvas then shows that the sampled point does lie inside
    // the part.
    TCanvasFixtureLite fx(12, 20);
    painter->DrawScrollBarPart(&fx.Cx, false, TRect{0, 0, 12, 20}, sbpPageDown, cxbsNormal);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 6, 10), 0xFFFFFFu);
    painter->DrawScrollBarPart(&fx.Cx, false, TRect{0, 0, 12, 20}, sbpPageDown, cxbsHot);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 6, 10), SkinPainterTestFace("Common/ScrollContentVert", esHot));
  }
  // An editor colour without a read-only value takes the normal one.
  const TColor normal = painter->DefaultEditorBackgroundColorEx(esckNormal);
  // The normal colour was read before this, so it is a value the deletion cannot have influenced.
  // Deleting the property also clears the pointer the painter's info keeps for it, and that null
  // is what sends the read-only colour to the normal one.
  info->Group_Editors->DeleteProperty(u"BackgroundReadOnlyColor");
  EXPECT_EQ(info->EditorBackgroundColors[esckReadOnly], nullptr);
  EXPECT_EQ(painter->DefaultEditorBackgroundColorEx(esckReadOnly), normal);
  EXPECT_EQ(painter->DefaultDateNavigatorSeparator2Color(), clNone);

  // A thick container border is drawn single, though it counts two pixels.
  EXPECT_EQ(painter->GetContainerBorderWidth(cbsThick), 2);
  EXPECT_EQ(painter->GetContainerBorderWidth(cbsSingle), 1);
  {
    TCanvasFixtureLite thick(10, 10), single(10, 10);
    // The skin painter is given the thick style and the base painter the single one; equal
    // pictures prove that both draw the same one-pixel line. The border colour is red, since a
    // TColor has red in its low byte.
    painter->DrawContainerBorder(&thick.Cx, TRect{0, 0, 10, 10}, cbsThick, 1, TColor(0x0000FF), cxBordersAll);
    TcxCustomLookAndFeelPainter base;
    base.DrawContainerBorder(&single.Cx, TRect{0, 0, 10, 10}, cbsSingle, 1, TColor(0x0000FF), cxBordersAll);
    const std::map<COLORREF, char> legend{{0xFFFFFF, '.'}, {0x0000FF, 'r'}};
    EXPECT_EQ(thick.Surface.Map(legend), single.Surface.Map(legend));
  }

  // Ellipsis dots: 1 pixel in a content rect 11 wide, 2 at 12 (the button's offsets are 2).
  for (auto [width, dot] : {std::pair{15, 1}, {16, 2}}) {
    TCanvasFixtureLite fx(width, 16);
    painter->DrawEditorButton(&fx.Cx, TRect{0, 0, width, 16}, cxbkEllipsisBtn, cxbsNormal, cxbpRight);
    // The dots are in the button's text colour, in the middle row.
    const COLORREF ink = ColorToRGB(info->EditButtonElements[0]->TextColor());
    int dots = 0;
    // Row 7 crosses the three dots, so it holds 3 ink pixels at width 15, where 15 - 2 - 2 leaves
    // 11, and 6 at width 16, where 12 are left. The count relies on nothing else in that row
    // having the text colour.
    for (int x = 0; x < width; ++x) dots += SkinPainterTestPixel(fx.Surface, x, 7) == ink ? 1 : 0;
    EXPECT_EQ(dots, 3 * dot) << "width " << width;
  }

  // A glyph index past the horizontal glyphs draws the vertical glyph element.
  {
    // The count is itself the first index past the horizontal glyphs, so it has to select image 0
    // of the vertical element, which is what the expected canvas draws.
    const Integer count = info->NavigatorGlyphs->ImageCount();
    TCanvasFixtureLite got(16, 16), expected(16, 16);
    painter->DrawNavigatorGlyph(&got.Cx, nullptr, count, 0, TRect{0, 0, 16, 16}, true, false);
    info->NavigatorGlyphsVert->Draw(expected.Surface.DC, TRect{0, 0, 16, 16}, 0, esNormal);
    EXPECT_EQ(SkinPainterTestPixel(got.Surface, 8, 8), SkinPainterTestPixel(expected.Surface, 8, 8));
    const COLORREF ink = SkinPainterTestInk("Editors/NavigatorVert", esNormal);
    // Compared with the artwork as well, since two canvases left blank would also be equal.
    EXPECT_EQ(SkinPainterTestPixel(got.Surface, 8, 8), ink);
    // Disabled: each channel becomes (2·A + B + G + R) div 5.
    TCanvasFixtureLite grey(16, 16);
    painter->DrawNavigatorGlyph(&grey.Cx, nullptr, count, 0, TRect{0, 0, 16, 16}, false, false);
    // The glyph is opaque in the middle, so A is 255. An ink of (50, 80, 120) gives (510 + 250) /
    // 5 = 152; black gives 102 and white 255, so the result fits a byte.
    const int g = (2 * 255 + GetRValue(ink) + GetGValue(ink) + GetBValue(ink)) / 5;
    EXPECT_EQ(SkinPainterTestPixel(grey.Surface, 8, 8), RGB(g, g, g));
  }
}

TEST_F(TSkinPainterTest, SkinnedPartsTakeTheFacesOfTheirStates) {
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Office2007Blue");
  // Pairs the state a control passes with the skin state whose artwork colours are expected.
  struct Case {
    TcxButtonState State;
    int Skin;
  } states[] = {{cxbsNormal, esNormal}, {cxbsHot, esHot}, {cxbsPressed, esPressed}, {cxbsDisabled, esDisabled}};
  for (const Case& c : states) {
    SCOPED_TRACE(c.Skin);
    // One canvas for each state, with every part in a cell of its own: most in the top 20 rows,
    // the editor buttons in the lower 20. A new part needs a free cell, or it would paint over a
    // sampled point.
    TCanvasFixtureLite fx(200, 40);
    // Faces are sampled in the lower inside, under the gradient.
    painter->DrawButton(&fx.Cx, TRect{0, 0, 40, 20}, u"", c.State, true, clDefault, clDefault, false, false);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 20, 14), SkinPainterTestFace("Common/Button", c.Skin));
    EXPECT_NE(SkinPainterTestPixel(fx.Surface, 20, 3), SkinPainterTestFace("Common/Button", c.Skin)) << "a gradient";
    painter->DrawHeader(&fx.Cx, TRect{40, 0, 80, 20}, TRect{42, 2, 78, 18}, {}, cxBordersAll, c.State, taLeftJustify,
                        vaCenter, false, false, u"", nullptr, clBlack, clWhite, TcxDrawBackgroundEvent(), false, false);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 60, 14), SkinPainterTestFace("Common/Header", c.Skin));
    // The box is 13 pixels square, so (86, 6) is its centre, where the mark is, and (82, 10) lies
    // near the lower left corner, clear of the mark.
    painter->DrawCheckButton(&fx.Cx, TRect{80, 0, 93, 13}, c.State, cbsChecked);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 86, 6), SkinPainterTestInk("Editors/Checkbox", c.Skin)) << "the mark";
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 82, 10), SkinPainterTestFace("Editors/Checkbox", c.Skin));
    // Takes a position and no size; the sample is 6 pixels in from it both ways, where the dot is.
    painter->DrawRadioButton(&fx.Cx, 100, 0, c.State, true, false, clDefault, false);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 106, 6), SkinPainterTestInk("Editors/RadioButton", c.Skin)) << "the dot";
    // The argument after the canvas is true for a horizontal bar. Both directions take their line
    // buttons from the same element, while the thumb has an element for the horizontal bar.
    painter->DrawScrollBarPart(&fx.Cx, false, TRect{120, 0, 136, 16}, sbpLineDown, c.State);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 128, 13), SkinPainterTestFace("Common/ScrollButton", c.Skin));
    painter->DrawScrollBarPart(&fx.Cx, true, TRect{140, 0, 156, 16}, sbpLineUp, c.State);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 148, 13), SkinPainterTestFace("Common/ScrollButton", c.Skin));
    painter->DrawScrollBarPart(&fx.Cx, true, TRect{160, 0, 190, 16}, sbpThumbnail, c.State);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 175, 11), SkinPainterTestFace("Common/ScrollThumbHorz", c.Skin));
    painter->DrawEditorButton(&fx.Cx, TRect{0, 20, 17, 40}, cxbkEditorBtn, c.State, cxbpRight);
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 3, 34), SkinPainterTestFace("Editors/EditorButton", c.Skin));
    painter->DrawEditorButton(&fx.Cx, TRect{20, 20, 37, 40}, cxbkComboBtn, c.State, cxbpRight);
    // The combo glyph's ink in the middle of the button's content.
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 28, 29), SkinPainterTestInk("Editors/ComboButtonGlyph", c.Skin));
    EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 23, 35), SkinPainterTestFace("Editors/EditorButton", c.Skin));
  }
}

namespace {

// Counts the change notices it receives. The destroying notice can be ignored because the test
// takes the listener off the root before it ends.
class TSkinPainterRootListener : public TObject, public IcxLookAndFeelNotificationListener {
 public:
  TObject* GetObject() override { return this; }
  void MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { ++Changes; }
  void MasterLookAndFeelDestroying(TcxLookAndFeel*) override {}
  int Changes = 0;
};

}  // namespace

TEST_F(TSkinPainterTest, ChangingTheUserSkinRefreshesTheRootLookAndFeel) {
  TzqSkinLookAndFeelPainter* user = SkinPainter(u"UserSkin");
  TzqSkin* skin = user->GetSkinInfo()->Skin();
  TSkinPainterRootListener listener;
  cxLookAndFeels::RootLookAndFeel()->AddChangeListener(&listener);
  skin->AddColor(u"SelectionColor2", clRed);
  // At least one, as the number of notices for one added colour is not part of what is tested.
  // EXPECT rather than ASSERT lets the test go on to the removal below, without which the root
  // would keep a pointer to a local object.
  EXPECT_GE(listener.Changes, 1);
  cxLookAndFeels::RootLookAndFeel()->RemoveChangeListener(&listener);
}

TEST_F(TSkinPainterTest, LookAndFeelsWithoutNativeStylePaintFromTheirSkin) {
  // Two sheets, "Office2007Blue" and "Black", of the parts a window shows:
  // buttons, headers, check boxes, radio buttons, scroll bars and editor
  // buttons in each state, drawn through a look-and-feel as controls draw.
  for (const char16_t* name : {u"Office2007Blue", u"Black"}) {
    TcxLookAndFeel lf;
    lf.SetNativeStyle(false);
    lf.SetSkinName(name);
    TcxCustomLookAndFeelPainter* painter = lf.Painter();
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->LookAndFeelStyle(), lfsSkin);
    EXPECT_EQ(painter->LookAndFeelName(), String(name));
    TCanvasFixtureLite fx(330, 150);
    // The canvas starts white; filling it with the skin's content colour puts the parts on the
    // ground they have in a window.
    fx.Cx.FillRect(TRect{0, 0, 330, 150}, painter->DefaultContentColor());
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    for (int i = 0; i < 4; ++i) {
      // Rows start at 6, 40, 74 and 108. The tallest part is 24 high, so the last row ends at 132
      // of 150, and the rightmost button ends at 327 of 330.
      const int y = 6 + i * 34;
      painter->DrawButton(&fx.Cx, Bounds(6, y, 70, 24), u"Button", states[i], true, clDefault, clDefault, false, false);
      painter->DrawHeader(&fx.Cx, Bounds(82, y, 70, 20), Bounds(86, y + 2, 62, 16), {}, cxBordersAll, states[i],
                          taLeftJustify, vaCenter, false, false, u"Header", nullptr, painter->DefaultHeaderTextColor(),
                          clWhite, TcxDrawBackgroundEvent(), false, false);
      painter->DrawCheckButton(&fx.Cx, Bounds(158, y, 13, 13), states[i], cbsUnchecked);
      painter->DrawCheckButton(&fx.Cx, Bounds(174, y, 13, 13), states[i], cbsChecked);
      painter->DrawRadioButton(&fx.Cx, 192, y, states[i], false, false, clDefault, false);
      painter->DrawRadioButton(&fx.Cx, 208, y, states[i], true, false, clDefault, false);
      // Drawn before the buttons and the thumb, which lie on top of it.
      painter->DrawScrollBarBackground(&fx.Cx, Bounds(226, y, 60, 16), true);
      painter->DrawScrollBarPart(&fx.Cx, true, Bounds(226, y, 16, 16), sbpLineUp, states[i]);
      painter->DrawScrollBarPart(&fx.Cx, true, Bounds(244, y, 24, 16), sbpThumbnail, states[i]);
      painter->DrawScrollBarPart(&fx.Cx, true, Bounds(270, y, 16, 16), sbpLineDown, states[i]);
      painter->DrawEditorButton(&fx.Cx, Bounds(292, y, 17, 20), cxbkComboBtn, states[i], cxbpRight);
      painter->DrawEditorButton(&fx.Cx, Bounds(310, y, 17, 20), cxbkEllipsisBtn, states[i], cxbpRight);
    }
    // No pixel is asserted: the sheets are written out to be looked at. The narrowing of the name
    // loses nothing, as both names are plain ASCII.
    SavePng(fx.Surface, "SkinPainter" + std::string(name, name + std::char_traits<char16_t>::length(name)));
  }
}

TEST_F(TSkinPainterTest, AButtonTextRectBelow18PixelsMovesUpByOne) {
  // The button's content offsets are 2: a button 4 pixels higher than its
  // text rect. The rect loses its odd last row, then rises by one when it is
  // lower than 18.
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Office2007Blue");
  TzqSkinElement* button = painter->GetSkinInfo()->ButtonElements;
  struct Case {
    int TextHeight;
    TRect Expected;  // where the caption is laid out, the button at (0, 0)
  } cases[] = {{18, {2, 2, 58, 20}}, {19, {2, 2, 58, 20}}, {17, {2, 1, 58, 18}}, {16, {2, 1, 58, 18}}};
  // A font whose line height is even, so that centring shows the one-pixel rise.
  int fontSize = 8;
  for (;; ++fontSize) {
    TCanvasFixtureLite probe(4, 4);
    probe.Cx.Font()->SetSize(fontSize);
    if (probe.Cx.TextHeight(u"Wg") % 2 == 0) break;
    ASSERT_LT(fontSize, 20);
  }
  // In the expected rects only the top goes up. Height 19 spans 2 to 21 and loses a row to end at
  // 20; height 17 spans 2 to 19, is cut to 18, and its top then goes to 1. Height 18 is not below
  // the limit and stays.
  for (const Case& c : cases) {
    const TRect R{0, 0, 60, c.TextHeight + 4};
    TCanvasFixtureLite got(60, 30), expected(60, 30);
    got.Cx.Font()->SetSize(fontSize);
    expected.Cx.Font()->SetSize(fontSize);
    painter->DrawButton(&got.Cx, R, u"Wg", cxbsNormal, true, clDefault, clDefault, false, false);
    // Builds the expected picture by hand: the bare element, then the caption in the painter's own
    // symbol colour. The clear brush keeps the text background from covering the button's face.
    button->Draw(expected.Surface.DC, R, 0, esNormal);
    expected.Cx.Font()->SetColor(painter->ButtonSymbolColor(cxbsNormal, clDefault));
    expected.Cx.Brush()->SetStyle(bsClear);
    expected.Cx.DrawTexT(
        u"Wg", c.Expected,
        cxGraphics::tfAlignHCenter | cxGraphics::tfAlignVCenter | cxGraphics::tfShowPrefix | cxGraphics::tfSingleLine);
    EXPECT_TRUE(got.Surface.Pixels().Px == expected.Surface.Pixels().Px) << "text height " << c.TextHeight;
  }
}

TEST_F(TSkinPainterTest, ADisabledButtonCaptionIsInTheSkinsDisabledTextColour) {
  // On a dark skin the embossed system look would draw a white highlight
  // beside the text; the skin's own disabled colour is drawn instead.
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Black");
  // An ASSERT, because the next line reads through the pointer.
  ASSERT_NE(nullptr, painter->GetSkinInfo()->ButtonDisabled);
  const COLORREF disabled = ColorToRGB(painter->GetSkinInfo()->ButtonDisabled->Value());
  // The same button with and without its caption; the pixels in which the two differ are the
  // caption's.
  TCanvasFixtureLite fx(80, 24), blank(80, 24);
  painter->DrawButton(&fx.Cx, TRect{0, 0, 80, 24}, u"Disabled", cxbsDisabled, true, clDefault, clDefault, false, false);
  painter->DrawButton(&blank.Cx, TRect{0, 0, 80, 24}, u"", cxbsDisabled, true, clDefault, clDefault, false, false);
  // Every pixel the caption changed is in the disabled colour.
  int text = 0, other = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      const COLORREF c = SkinPainterTestPixel(fx.Surface, x, y);
      if (c == SkinPainterTestPixel(blank.Surface, x, y)) continue;
      (c == disabled ? text : other) += 1;
    }
  // Without this lower bound a caption that was not drawn at all would pass, since it has no
  // pixels in a wrong colour either. The check after it is exact: a highlight or a blended edge
  // pixel would count as other.
  EXPECT_GT(text, 20);
  EXPECT_EQ(0, other);
}

TEST_F(TSkinPainterTest, TheClockDrawsItsHandsOverTheFaceUnderTheGlass) {
  TzqSkinLookAndFeelPainter* painter = SkinPainter(u"Office2007Blue");
  TzqSkinLookAndFeelPainterInfo* info = painter->GetSkinInfo();
  // A glass that draws nothing, so that the hands show.
  TzqSkinElement clearGlass;
  TzqSkinElement* glass = info->ClockElements[1];
  // The painter is the registered one and would outlive this local element, so the real glass has
  // to go back in before the test returns. For that reason no ASSERT may stand between here and
  // the restoring line.
  info->ClockElements[1] = &clearGlass;
  TCanvasFixtureLite fx(70, 70);
  painter->DrawClock(&fx.Cx, TRect{5, 5, 65, 65}, 3.0 / 24, clWhite);  // 03:00:00
  // At 03:00:15.600 the second hand still points straight right, out to 0.9
  // of the 28-pixel radius, past the hour hand's tip.
  TCanvasFixtureLite late(70, 70);
  // Times are fractions of a day. Fifteen whole seconds make 90 degrees; with the fraction
  // counted, 15.6 seconds would make 93.6, and 23 pixels out the hand would lie about 1.4 pixels
  // below the sampled row.
  painter->DrawClock(&late.Cx, TRect{5, 5, 65, 65}, 3.0 / 24 + 15.6 / 86400, clWhite);
  info->ClockElements[1] = glass;
  const COLORREF hands = ColorToRGB(info->ClockElements[0]->TextColor());
  EXPECT_EQ(SkinPainterTestPixel(late.Surface, 5 + 30 + 23, 5 + 30), hands) << "whole seconds gone";
  EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 5 + 30 + 12, 5 + 30), hands) << "the hour hand points right";
  EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 5 + 30, 5 + 30 - 16), hands) << "the minute hand points up";
  // Down and to the left of the centre at (35, 35), where no hand points at three o'clock, so the
  // face itself shows.
  EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 5 + 30 - 12, 5 + 30 + 12),
            SkinPainterTestFace("Editors/ClockFace", esNormal));
  EXPECT_EQ(SkinPainterTestPixel(fx.Surface, 2, 2), 0xFFFFFFu) << "nothing outside the rect";
  SavePng(fx.Surface, "SkinPainterClock");
}
