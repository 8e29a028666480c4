// The ribbon's layout on a form: hiding on small forms, the tabs row, the
// groups area, the quick access toolbar's place and the application button.

#include <gtest/gtest.h>

#include "RibbonModelTestUtil.h"
#include "framework/Graphics.h"
#include "ui/bars/zqBarItems.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

// These tests lay a ribbon out on a 640 x 480 form and check the geometry its view info reports,
// in exact pixels where the font or skin fixes them and otherwise against the color scheme's own
// offsets. Settings on the form, fonts, ribbon or toolbar generally take effect at the next
// Calculate, so a test changes something, calculates, then reads bounds. Where a quick access
// toolbar is shown, its window's size feeds back into the layout, so one pass creates and measures
// the window and a later one builds on that size. The derived tabs fixture further down skips the
// whole-ribbon layout in some tests and hands the tabs a row of chosen width. Both fixtures depend
// on the fixed tab header font, from which the row height of 24 follows.
class RibbonViewInfo : public TRibbonModelTest {
 protected:
  void SetUp() override {
    TRibbonModelTest::SetUp();
    Form->SetBounds(0, 0, 640, 480);
    Ribbon->SetColorSchemeName(u"Blue");
    Tab(u"Home");
    Tab(u"View");
    // A fixed font height keeps the expected pixels stable: at -11 the tabs row is 24 high and a
    // scroll button 13 wide, numbers that later tests use as literals.
    Ribbon->Fonts()->TabHeader()->SetHeight(-11);
  }
  TzqRibbonViewInfo* VI() { return Ribbon->ViewInfo(); }
  // A visible quick access toolbar at APosition.
  void ShowQAT(TzqQuickAccessToolbarPosition APosition) {
    TzqBar* bar = Bar(u"QAT");
    bar->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(bar);
    Ribbon->QuickAccessToolbar()->SetPosition(APosition);
    Ribbon->QuickAccessToolbar()->SetVisible(true);
    // The first layout makes the toolbar's window, which then reports its size.
    VI()->Calculate();
  }
  // The height the toolbar's window takes: one row of the ribbon's small items.
  Integer QATBarHeight() { return Ribbon->QuickAccessToolbar()->DockControl()->Height(); }
  // Skin margins are read from the active color scheme rather than written out, so expectations
  // built on them follow the scheme and style set at the time of the call.
  TRect ContentOffsets(Integer APart) { return Ribbon->ColorScheme()->GetPartContentOffsets(APart); }
};

TEST_F(RibbonViewInfo, ASmallFormHidesTheRibbonAndALargerOneShowsItAgain) {
  struct Case {
    Integer Width, Height;
    bool Hidden;
  };
  // The limits are 300 wide and 250 high, and falling short in one direction is enough: 299 x 400
  // and 400 x 249 hide the ribbon, while exactly 300 x 250 still shows it. Hidden and shown cases
  // alternate on the same ribbon, so the steps also test both transitions.
  for (const Case& c : {Case{299, 400, true}, Case{400, 400, false}, Case{400, 249, true}, Case{300, 250, false}}) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    Form->SetBounds(0, 0, c.Width, c.Height);
    VI()->Calculate();
    EXPECT_EQ(c.Hidden, Ribbon->Hidden());
    EXPECT_EQ(c.Hidden, Ribbon->Height() == 0);
    EXPECT_EQ(c.Hidden, VI()->GetTabsHeight() == 0);
  }
}

TEST_F(RibbonViewInfo, TheTabFontGivesTheTabsAndScrollButtonsTheirSize) {
  VI()->Calculate();
  EXPECT_EQ(24, VI()->GetTabsHeight());
  EXPECT_EQ(13, VI()->GetScrollButtonWidth());
  // Three pixels more of font height give six more of tabs row (24 to 30) and three more of scroll
  // button (13 to 16), so neither size may be cached across a font change.
  Ribbon->Fonts()->TabHeader()->SetHeight(-14);
  VI()->Calculate();
  EXPECT_EQ(30, VI()->GetTabsHeight());
  EXPECT_EQ(16, VI()->GetScrollButtonWidth());
  Ribbon->SetShowTabHeaders(false);
  VI()->Calculate();
  EXPECT_EQ(0, VI()->GetTabsHeight());
}

TEST_F(RibbonViewInfo, TabsStartAtEightAndEndSixBeforeTheEdgeWithoutTabRowButtons) {
  VI()->Calculate();
  const Integer width = Form->ClientWidth();
  // No application button without a caption bar or a toolbar above.
  EXPECT_TRUE(cxGeometry::IsRectEmpty(VI()->ApplicationButtonViewInfo()->Bounds()));
  // The right side of a TRect is exclusive, so on a client width of 600 the tabs would run from 8
  // to 594 and leave six free pixels.
  EXPECT_EQ((TRect{8, 0, width - 6, 24}), VI()->TabsBounds());
  EXPECT_EQ(VI()->TabsBounds(), VI()->TabsViewInfo()->Bounds());
  EXPECT_EQ(0, VI()->TabsAreaButtonsViewInfo()->Count());

  // With tab-row buttons the tabs end 1 pixel before the leftmost.
  Ribbon->OnHelpButtonClick = [](TzqCustomRibbon*) {};
  VI()->Calculate();
  TzqRibbonTabsAreaButtonsViewInfo* buttons = VI()->TabsAreaButtonsViewInfo();
  ASSERT_EQ(1, buttons->Count());
  // The help button is 22 x 22 and flush with the right edge. The tabs then end at width - 23
  // instead of width - 6, because the one pixel gap replaces the usual margin.
  EXPECT_EQ((TRect{width - 22, 0, width, 22}), buttons->GetItem(0)->Bounds());
  EXPECT_EQ(width - 22 - 1, VI()->TabsBounds().Right);
  TzqRibbonHitInfo hit;
  // Ten pixels in from the right and ten down falls inside that 22 pixel square, so the hit has to
  // name both the kind of button and the very view info object the list holds.
  VI()->GetHitInfo(width - 10, 10, hit);
  EXPECT_EQ(rhtHelpButton, hit.HitTest);
  EXPECT_EQ(buttons->GetItem(0), hit.TabAreaButton);
}

TEST_F(RibbonViewInfo, TheGroupsAreaSitsUnderTheTabsRowAndTheRibbonEndsWithIt) {
  VI()->Calculate();
  const TRect site = VI()->GroupsDockControlSiteBounds();
  const TRect offsets = ContentOffsets(1010);
  // The site is pulled up by the skin's part offset so that it overlaps the bottom of the tabs row
  // instead of starting exactly at 24.
  EXPECT_EQ(24 - Ribbon->ColorScheme()->GetPartOffset(1013), site.Top);
  EXPECT_EQ(Form->ClientWidth(), site.Width());
  EXPECT_EQ(VI()->GetGroupsHeight() + offsets.Top + offsets.Bottom, site.Height());
  // The inner dock control's bounds are relative to the site, not to the ribbon: they start at the
  // offsets themselves and don't include site.Top.
  EXPECT_EQ((TRect{offsets.Left, offsets.Top, site.Width() - offsets.Right, site.Height() - offsets.Bottom}),
            VI()->TabGroupsDockControlBounds());
  EXPECT_EQ(site.Bottom, Ribbon->Height());
  // Calculate doesn't just compute rectangles, it also moves the real child control to them.
  EXPECT_EQ(site, Ribbon->GroupsDockControlSite()->BoundsRect());

  // Minimized: the tabs row and the separator under it.
  Ribbon->SetShowTabGroups(false);
  VI()->Calculate();
  EXPECT_TRUE(cxGeometry::IsRectEmpty(VI()->GroupsDockControlSiteBounds()));
  EXPECT_TRUE(VI()->HasTopFrameAreaSeparator());
  // The 24 of the tabs row plus one pixel of separator.
  EXPECT_EQ(25, Ribbon->Height());
}

TEST_F(RibbonViewInfo, TheQuickAccessToolbarBelowSpansTheRibbonAndEndsIt) {
  ShowQAT(qtpBelowRibbon);
  VI()->Calculate();
  const TRect qat = VI()->QuickAccessToolbarBounds();
  EXPECT_EQ(0, qat.Left);
  EXPECT_EQ(Form->ClientWidth(), qat.Width());
  // The toolbar begins where the groups area ends, and the one pixel taken off is that area's
  // overlap with the tabs row.
  EXPECT_EQ(24 - 1 + VI()->GetTabGroupsHeight(), qat.Top);
  const TRect offsets = ContentOffsets(1002);
  // A lower bound on the window's height keeps the next check meaningful: with a toolbar window of
  // height 0 the sum could still match.
  EXPECT_GE(QATBarHeight(), 22);
  EXPECT_EQ(offsets.Top + offsets.Bottom + QATBarHeight(), qat.Height());
  EXPECT_EQ(qat.Bottom, Ribbon->Height());
  EXPECT_EQ(0, VI()->TabsBounds().Top);
  EXPECT_FALSE(VI()->HasTopFrameAreaSeparator());
}

TEST_F(RibbonViewInfo, TheQuickAccessToolbarAbovePushesTheTabsDownWithMarginsFourAndFive) {
  ShowQAT(qtpAboveRibbon);
  VI()->Calculate();
  const TRect qat = VI()->QuickAccessToolbarBounds();
  EXPECT_EQ(0, qat.Top);
  EXPECT_GE(QATBarHeight(), 22);
  // Margins of 4 above and 5 below enclose the window, so a window 22 high gives an area of 31.
  EXPECT_EQ(4 + 5 + QATBarHeight(), qat.Height());
  // Top and bottom are packed into otherwise empty rectangles to compare both at once, leaving the
  // left and right margins out, since those depend on the button and the end cap.
  EXPECT_EQ((TRect{4, 0, 0, 5}), (TRect{VI()->GetQATContentOffsets().Top, 0, 0, VI()->GetQATContentOffsets().Bottom}));
  EXPECT_EQ(qat.Bottom, VI()->GetTabsRowBounds().Top);
  EXPECT_EQ(qat.Bottom + 24, VI()->GetTabsRowBounds().Bottom);
  // In the 2007 style the application button stands beside the toolbar, at the top left.
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  const TRect offset = ContentOffsets(455);
  // The button is a 42 pixel square grown by the skin's content offsets on each side. It starts at
  // the ribbon's corner and isn't confined to the toolbar's height.
  EXPECT_EQ((TRect{0, 0, 42 + offset.Left + offset.Right, 42 + offset.Top + offset.Bottom}), button->Bounds());
  // The 8 pixel start used without a button stays as a minimum, so the tabs move right only as far
  // as the button reaches beyond it.
  EXPECT_EQ(std::max(button->Bounds().Right, Integer(8)), VI()->TabsBounds().Left);
  EXPECT_FALSE(VI()->CanDrawDefaultFormIcon());
}

TEST_F(RibbonViewInfo, AFullQuickAccessToolbarAboveKeepsRoomForItsEndCap) {
  // At 330 the form is above the 300 pixel limit below which the ribbon hides, yet narrow enough
  // for forty buttons to overflow the toolbar.
  Form->SetBounds(0, 0, 330, 480);
  // With no menu entries the toolbar has no mark, and only then does the right margin hold the end
  // cap this test needs.
  Ribbon->SetPopupMenuItems({});
  ShowQAT(qtpAboveRibbon);
  TzqBar* bar = Ribbon->QuickAccessToolbar()->Toolbar();
  for (int i = 0; i < 40; ++i) {
    auto* button = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    button->SetCaption(u"Cut");
    bar->ItemLinks()->Add(button);
  }
  // Each layout measures the toolbar within the margins of the one before.
  VI()->Calculate();
  // The second pass is needed because the first one sized the toolbar before the end cap's margin
  // was known.
  VI()->Calculate();
  const TRect offsets = VI()->GetQATContentOffsets();
  const TRect qat = VI()->QuickAccessToolbarBounds();
  ASSERT_GT(offsets.Right, 0) << "the end cap";
  EXPECT_LE(qat.Width(), VI()->GetQATAvailableWidth());
  // The window and the cap must fit side by side in the area. An inequality is used because a
  // toolbar showing whole buttons may leave a few pixels unused.
  EXPECT_LE(Ribbon->QuickAccessToolbar()->DockControl()->BoundsRect().Right + offsets.Right, qat.Right);
  EXPECT_LE(qat.Right, Form->ClientWidth());
}

// The toolbar's mark shows while the ribbon's menu has entries, the add and
// remove entry alone included; without a mark its end cap takes the room.
TEST_F(RibbonViewInfo, TheQuickAccessMarkAndTheEndCapFollowTheRibbonsMenuItems) {
  ShowQAT(qtpAboveRibbon);
  auto* save = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  save->SetCaption(u"Save");
  Ribbon->QuickAccessToolbar()->Toolbar()->ItemLinks()->Add(save);
  const struct {
    TzqRibbonPopupMenuItems Items;
    bool Mark;
  } cases[] = {{{}, false}, {{rpmiQATAddRemoveItem}, true}, {{rpmiMinimizeRibbon}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mark);
    Ribbon->SetPopupMenuItems(c.Items);
    // Each layout measures the toolbar within the margins of the one before.
    VI()->Calculate();
    VI()->Calculate();
    auto* bar = dynamic_cast<TCustomzqBarControl*>(Ribbon->QuickAccessToolbar()->Toolbar()->BarControl());
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(c.Mark, bar->HasMark());
    // The mark and the end cap exclude each other: a right margin of zero goes with a mark, any
    // other value with its absence.
    EXPECT_EQ(c.Mark, VI()->GetQATContentOffsets().Right == 0);
  }
}

// Setting the menu items lays the ribbon out again: the toolbar's mark and end cap follow at once.
TEST_F(RibbonViewInfo, SettingTheMenuItemsLaysTheQuickAccessToolbarOutAgain) {
  Ribbon->HandleNeeded();
  ShowQAT(qtpAboveRibbon);
  auto* save = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
  save->SetCaption(u"Save");
  Ribbon->QuickAccessToolbar()->Toolbar()->ItemLinks()->Add(save);
  // Messages still queued from adding the item are handled now, so that the changes measured below
  // come from SetPopupMenuItems alone.
  Application->ProcessMessages();
  VI()->Calculate();
  TWinControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
  const TRect marked = dock->BoundsRect();
  Ribbon->SetPopupMenuItems({});
  // No Calculate stands between the setter and this read on purpose, as the setter itself has to
  // have moved the window.
  const TRect capped = dock->BoundsRect();
  EXPECT_LT(capped.Width(), marked.Width());
  // Nothing is left for a later layout to change.
  VI()->Calculate();
  EXPECT_EQ(capped, dock->BoundsRect());
  Ribbon->SetPopupMenuItems({rpmiMinimizeRibbon});
  // The whole rectangle is compared, not just the width, so going back to a menu with entries must
  // restore the position as well.
  EXPECT_EQ(marked, dock->BoundsRect());
}

TEST_F(RibbonViewInfo, The2010ApplicationButtonWithATextTakesTheLeftOfTheTabsRow) {
  Ribbon->SetColorSchemeName(u"Blue");
  Ribbon->SetStyle(rs2010);
  // Everything below depends on the 2010 style, so the test stops here if the style did not take
  // effect.
  ASSERT_EQ(rs2010, Ribbon->Style());
  ShowQAT(qtpAboveRibbon);
  Ribbon->ApplicationButton()->SetText(u"File");
  VI()->Calculate();
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->HasText());
  const TRect row = VI()->GetTabsRowBounds();
  const TRect icon = ContentOffsets(459);
  const TRect offset = ContentOffsets(455);
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  // The canvas is shared, so its font has to be set before measuring. The button's own font is
  // used because the text is drawn with that one.
  canvas->SetFont(button->Font());
  const Integer textWidth = canvas->TextWidth(u"File") + icon.Left + icon.Right;
  // The text with its margins sets the width only if it is wider than the scheme's menu glyph:
  // with a glyph of 40, a text of 30 gives 40 and one of 50 gives 50.
  const Integer width = std::max(Ribbon->ColorScheme()->GetApplicationMenuGlyphSize().cx, textWidth);
  // Unlike the 2007 button, this one lies inside the tabs row and takes exactly its height, which
  // is why the form's own icon may be drawn again.
  EXPECT_EQ((TRect{row.Left, row.Top, row.Left + width + offset.Left + offset.Right, row.Bottom}), button->Bounds());
  EXPECT_EQ(button->Bounds().Right, VI()->TabsBounds().Left);
  EXPECT_TRUE(VI()->CanDrawDefaultFormIcon());

  // Hit tests: the button's client area, and nothing outside every element.
  TzqRibbonHitInfo hit;
  VI()->GetHitInfo(button->ClientBounds().Left + 1, button->ClientBounds().Top + 1, hit);
  EXPECT_EQ(rhtApplicationMenu, hit.HitTest);
  // The same record is passed again without clearing it, so the call itself must overwrite the
  // application menu hit left by the first one.
  VI()->GetHitInfo(-5, -5, hit);
  EXPECT_EQ(rhtNone, hit.HitTest);
  EXPECT_EQ(nullptr, hit.Tab);
  EXPECT_EQ(nullptr, hit.Context);
  EXPECT_EQ(nullptr, hit.TabAreaButton);
}

TEST_F(RibbonViewInfo, AStretchedGlyphKeepsItsProportions) {
  struct Case {
    TSize Glyph;
    TRect Area;
    TSize Fitted;
  };
  // The smaller of the two ratios scales both sides: 32 x 16 in 20 x 20 scales by 20/32 to 20 x
  // 10. Glyphs are enlarged too, so 10 x 10 in 30 x 20 doubles to 20 x 20. An empty glyph has no
  // proportions and takes the whole area, and an empty area gives an empty size.
  for (const Case& c : {Case{{32, 16}, {0, 0, 20, 20}, {20, 10}}, Case{{16, 32}, {0, 0, 20, 20}, {10, 20}},
                        Case{{10, 10}, {0, 0, 30, 20}, {20, 20}}, Case{{0, 0}, {0, 0, 20, 20}, {20, 20}},
                        Case{{32, 16}, {0, 0, 0, 0}, {0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.Glyph.cx << " x " << c.Glyph.cy);
    EXPECT_EQ(c.Fitted, TzqRibbonApplicationButtonViewInfo::FitGlyphSize(c.Glyph, c.Area));
  }
}

// Without a glyph the button shows the form's icon at the system's small icon size.
TEST_F(RibbonViewInfo, WithoutAGlyphTheIconTakesTheSystemsSmallIconSize) {
  ShowQAT(qtpAboveRibbon);
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  ASSERT_TRUE(button->IsVisible());
  Ribbon->ApplicationButton()->SetStretchGlyph(false);
  // The real metrics are saved and put back before the expectations, so the altered values don't
  // reach the other tests in the process.
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  qvWm::SetSystemMetric(SM_CXSMICON, 20);
  qvWm::SetSystemMetric(SM_CYSMICON, 18);
  // The bounds are read with no new layout after the metrics changed, so IconBounds has to look
  // the metrics up when it is called. The values 20 and 18 differ from each other so that swapped
  // axes would show.
  const TRect icon = button->IconBounds();
  qvWm::SetSystemMetric(SM_CXSMICON, cx);
  qvWm::SetSystemMetric(SM_CYSMICON, cy);
  EXPECT_EQ(20, icon.Width());
  EXPECT_EQ(18, icon.Height());
  // Centred in the button's client area less the painter's icon offsets.
  const TRect client = button->ClientBounds(), offsets = VI()->Painter()->GetApplicationButtonIconOffset();
  const TRect area{client.Left + offsets.Left, client.Top + offsets.Top, client.Right - offsets.Right,
                   client.Bottom - offsets.Bottom};
  // Integer division puts an odd spare pixel on the right: in an area 35 wide, 15 are left over, 7
  // before the icon and 8 after it.
  EXPECT_EQ(area.Left + (area.Width() - 20) / 2, icon.Left);
  EXPECT_EQ(area.Top + (area.Height() - 18) / 2, icon.Top);
}

TEST_F(RibbonViewInfo, TheApplicationButtonStateFollowsHotAndPressed) {
  TzqRibbonApplicationButtonViewInfo* button = VI()->ApplicationButtonViewInfo();
  EXPECT_EQ(absNormal, button->State());
  button->SetIsHot(true);
  EXPECT_EQ(absHot, button->State());
  // Hot is still set here, so this shows that pressed takes precedence over hot.
  button->SetIsPressed(true);
  EXPECT_EQ(absPressed, button->State());
  button->SetIsPressed(false);
  button->SetIsHot(false);
  EXPECT_EQ(absNormal, button->State());
}

TEST_F(RibbonViewInfo, ADesigningEmptyRibbonIsAPlaceholder24High) {
  // The fixture's form owns the new form, and that one owns the ribbon, so both are freed with the
  // fixture and need no delete.
  auto* form = new TForm(Form);
  form->SetDesigning(true);
  form->SetBounds(0, 0, 640, 480);
  auto* ribbon = new TTestRibbon(form);
  ribbon->SetParent(form);
  ribbon->SetShowTabHeaders(false);
  // With the tab headers and the groups both off, nothing is left to give the ribbon a height. In
  // design mode it then keeps 24 pixels so that it can still be seen and selected.
  ribbon->SetShowTabGroups(false);
  ribbon->ViewInfo()->Calculate();
  EXPECT_TRUE(ribbon->ViewInfo()->DrawEmptyRibbon());
  EXPECT_EQ(24, ribbon->Height());
}

TEST_F(RibbonViewInfo, TheCaptionFontTakesTheSkinsAdjustedSize) {
  TFont* font = Ribbon->Fonts()->GetFormCaptionFont(true);
  EXPECT_EQ(VI()->AdjustCaptionFontSize(Ribbon->Fonts()->CaptionFont()->Size()), font->Size());
}

}  // namespace

namespace {

// Three tabs of one caption, laid out in rows of chosen widths.
class RibbonTabsViewInfo : public RibbonViewInfo {
 protected:
  // The captions must be equal before the layout and the measuring, since the tests compare the
  // three widths directly. The base SetUp has to run first because it creates the first two tabs
  // and fixes the font.
  void SetUp() override {
    RibbonViewInfo::SetUp();
    Tab(u"Home");  // the fixture's two tabs are "Home" and "View": make all three alike
    Ribbon->Tabs()->Items(1)->SetCaption(u"Home");
    VI()->Calculate();
    Tabs = VI()->TabsViewInfo();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index the
    // three tabs without checking the count again.
    ASSERT_EQ(3, Tabs->Count());
    TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
    canvas->SetFont(Ribbon->Fonts()->GetTabHeaderFont(0, false));
    Text = canvas->TextWidth(u"Home");
    // The least width of a tab is its first three letters plus 10, but not under 27. The expected
    // value is computed here with the same font the tabs use.
    MinWidth = std::max(canvas->TextWidth(u"Hom") + 10, Integer(27));
  }
  // This lays out the tabs alone, in a row starting at 0. A later VI()->Calculate() puts the
  // ribbon's real width back.
  void LayOut(Integer AWidth) { Tabs->Calculate(TRect{0, 0, AWidth, 24}); }
  std::vector<Integer> Widths() {
    std::vector<Integer> r;
    for (Integer i = 0; i < Tabs->Count(); ++i) r.push_back(Tabs->GetTabViewInfo(i)->Bounds().Width());
    return r;
  }
  TzqRibbonTabsViewInfo* Tabs = nullptr;
  Integer Text = 0;
  Integer MinWidth = 0;
};

TEST_F(RibbonTabsViewInfo, TabsMeasureFromTheirCaption) {
  TzqRibbonTabViewInfo* tab = Tabs->GetTabViewInfo(0);
  EXPECT_EQ(Text, tab->TextWidth());
  EXPECT_EQ(Text + 27, tab->OptimalWidth());
  EXPECT_EQ(MinWidth, tab->MinWidth());
  Ribbon->Tabs()->Items(0)->SetCaption(u"i");
  VI()->Calculate();
  // The single narrow letter plus 10 stays below 27, so the lower limit applies.
  EXPECT_EQ(27, Tabs->GetTabViewInfo(0)->MinWidth());
}

TEST_F(RibbonTabsViewInfo, TheThreeWidthRegimes) {
  const Integer opt = Text + 27;
  // Room for all: optimal widths, no separators.
  LayOut(3 * opt);
  EXPECT_EQ((std::vector<Integer>{opt, opt, opt}), Widths());
  EXPECT_EQ(0, Tabs->SeparatorAlpha());
  EXPECT_TRUE(cxGeometry::IsRectEmpty(Tabs->GetTabViewInfo(0)->SeparatorBounds()));
  // Ten pixels short: shared out, the last tab gives one more; separators fade in.
  LayOut(3 * opt - 10);
  // Ten divided by three is 3 each with 1 over, which the last tab takes, so the widths add up to
  // the row exactly.
  EXPECT_EQ((std::vector<Integer>{opt - 3, opt - 3, opt - 4}), Widths());
  // A tab can shrink by 17 before it reaches its text + 10, which makes 51 for three tabs, and the
  // 10 missing pixels are 10/51 of that: 50 of 255.
  EXPECT_EQ(50, Tabs->SeparatorAlpha());
  const TRect first = Tabs->GetTabViewInfo(0)->Bounds();
  // The separator lies inside the tab, on its last pixel column, and stops one pixel above the
  // bottom of the row.
  EXPECT_EQ((TRect{first.Right - 1, 0, first.Right, 23}), Tabs->GetTabViewInfo(0)->SeparatorBounds());
  // The last tab has no separator without a button after it.
  EXPECT_TRUE(cxGeometry::IsRectEmpty(Tabs->GetTabViewInfo(2)->SeparatorBounds()));
  // Sixty short: the tabs drop to their text + 10 and give up the last nine pixels three passes long.
  LayOut(3 * opt - 60);
  // The row is 3 * Text + 21 wide. At text + 10 the tabs need 3 * Text + 30, nine too many, and
  // three passes of one pixel from each tab bring them to Text + 7.
  EXPECT_EQ((std::vector<Integer>{Text + 7, Text + 7, Text + 7}), Widths());
  EXPECT_EQ(255, Tabs->SeparatorAlpha());
  // The shrunken tabs still fill the row exactly, so no scroll buttons appear yet.
  EXPECT_EQ(TzqRibbonScrollButtons(), Tabs->ScrollButtons());
}

TEST_F(RibbonTabsViewInfo, ANarrowRowScrollsAndMakesATabVisible) {
  const Integer B = VI()->GetScrollButtonWidth();
  LayOut(MinWidth + 10);
  EXPECT_EQ((std::vector<Integer>{MinWidth + 1, MinWidth + 1, MinWidth}), Widths());
  // The scroll range is what the tabs need beyond the row. With a MinWidth of 27 they take 28 + 28
  // + 27 = 83, the row has 37, and 46 remain.
  EXPECT_EQ(3 * MinWidth + 2 - (MinWidth + 10), Tabs->ScrollWidth());
  EXPECT_EQ(TzqRibbonScrollButtons{rsbRight}, Tabs->ScrollButtons());
  EXPECT_EQ((TRect{MinWidth + 10 - B, 0, MinWidth + 10, 24}), Tabs->GetScrollButtonBounds(rsbRight));
  TzqRibbonHitInfo hit;
  // This is the row's last pixel column. The second tab lies there too, as it starts at MinWidth +
  // 1, so the scroll button must win over the tab beneath it.
  EXPECT_TRUE(Tabs->GetHitInfo(hit, MinWidth + 9, 5));
  EXPECT_EQ(rhtTabScrollRight, hit.HitTest);

  Tabs->SetScrollPosition(10000);
  // A position past the end is cut back to the scroll range, where only scrolling left is
  // possible.
  EXPECT_EQ(Tabs->ScrollWidth(), Tabs->ScrollPosition());
  EXPECT_EQ(TzqRibbonScrollButtons{rsbLeft}, Tabs->ScrollButtons());
  Tabs->SetScrollPosition(3);
  EXPECT_EQ((TzqRibbonScrollButtons{rsbLeft, rsbRight}), Tabs->ScrollButtons());

  // The second tab, cut at the left, comes to start one button width in.
  Tabs->SetScrollPosition(Tabs->ScrollWidth());
  // With a MinWidth of 27 and the row scrolled by 46, this tab starts at 28 - 46 = -18. Moving it
  // to 0 would leave it under the left scroll button, so it goes to the button's width instead: 13
  // pixels in, at scroll position 15.
  Tabs->MakeTabVisible(Ribbon->Tabs()->Items(1));
  EXPECT_EQ(B, Tabs->GetTabViewInfo(1)->Bounds().Left);
  // The first one needs no button's room.
  Tabs->MakeTabVisible(Ribbon->Tabs()->Items(0));
  EXPECT_EQ(0, Tabs->ScrollPosition());
  EXPECT_EQ(TzqRibbonScrollButtons{rsbRight}, Tabs->ScrollButtons());
}

TEST_F(RibbonTabsViewInfo, ContextTabsFollowThePlainOnesAndHitTestsFindTabs) {
  TzqRibbonContext* context = Ribbon->Contexts()->Add();
  context->SetCaption(u"Picture");
  context->SetVisible(true);
  // Only the display order changes: the tab stays item 0 of the ribbon's collection but becomes
  // the last of the view infos, so the two indexes no longer agree.
  Ribbon->Tabs()->Items(0)->SetContext(context);
  VI()->Calculate();
  ASSERT_EQ(3, Tabs->Count());
  TzqRibbonTabViewInfo* last = Tabs->GetTabViewInfo(2);
  EXPECT_EQ(Ribbon->Tabs()->Items(0), last->Tab());
  EXPECT_TRUE(last->ContextBegin());
  EXPECT_TRUE(last->ContextEnd());
  // A context's first tab has two pixels more than the 27 of a plain one, to cover the gap before
  // it.
  EXPECT_EQ(last->TextWidth() + 29, last->OptimalWidth());
  // It starts two pixels after the tab before it.
  EXPECT_EQ(Tabs->GetTabViewInfo(1)->Bounds().Right + 2, last->Bounds().Left);
  // Those two pixels count towards the optimal width but lie outside the bounds, so the tab itself
  // is as wide as a plain one: its text + 27.
  EXPECT_EQ(last->Bounds().Right, last->Bounds().Left + last->OptimalWidth() - 2);

  const TRect tab = Tabs->GetTabViewInfo(1)->Bounds();
  TzqRibbonHitInfo hit;
  VI()->GetHitInfo(tab.Left + 3, tab.Top + 3, hit);
  EXPECT_EQ(rhtTab, hit.HitTest);
  EXPECT_EQ(Tabs->GetTabViewInfo(1)->Tab(), hit.Tab);
  EXPECT_EQ(hit.Tab, Ribbon->GetTabAtPos(tab.Left + 3, tab.Top + 3));
  EXPECT_EQ(nullptr, Ribbon->GetTabAtPos(-3, -3));
}

TEST_F(RibbonTabsViewInfo, TheTabStateFollowsHighlightAndActive) {
  TzqRibbonTab* active = Ribbon->ActiveTab();
  TzqRibbonTab* other = Ribbon->Tabs()->Items(1) == active ? Ribbon->Tabs()->Items(0) : Ribbon->Tabs()->Items(1);
  // The state is looked up by tab object and read afresh on each call, with no layout in between,
  // so highlighting must show in the state at once.
  auto StateOf = [&](TzqRibbonTab* ATab) {
    for (Integer i = 0; i < Tabs->Count(); ++i)
      if (Tabs->GetTabViewInfo(i)->Tab() == ATab) return Tabs->GetTabViewInfo(i)->State();
    return rtsNormal;
  };
  EXPECT_EQ(rtsActive, StateOf(active));
  EXPECT_EQ(rtsNormal, StateOf(other));
  Ribbon->SetHighlightedTab(other);
  EXPECT_EQ(rtsHot, StateOf(other));
  Ribbon->SetHighlightedTab(active);
  EXPECT_EQ(rtsActiveHot, StateOf(active));
  Ribbon->SetShowTabGroups(false);
  // With the groups hidden the active tab no longer looks active. It is still highlighted from the
  // step before, so plain hot remains.
  EXPECT_EQ(rtsHot, StateOf(active));
}

}  // namespace
