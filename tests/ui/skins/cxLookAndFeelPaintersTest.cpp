/*
 * Checks what the base look-and-feel painter answers and which of its operations are built on
 * others. One table calls each listed operation on a plain base painter and on a subclass that
 * overrides five small operations; where the two expected values differ, the result came through
 * an overridden one, and where they agree it did not depend on these overrides. The other tests
 * cover a colour that depends on the Windows version, the width of a header, and drawing into a
 * small memory canvas without a subclass.
 */
#include <functional>

#include "SkinsTestUtil.h"
#include "core/Exceptions.h"
#include "platform/WinText.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

using Painters = TPaintersTest;

// Overrides a few operations that others are built on.
class TDerivedPainter : public TcxCustomLookAndFeelPainter {
 public:
  // A derived clYellow where the base gives clBtnFace shows that the vertical grid header and the
  // scheduler time ruler take their colour from here.
  TColor DefaultHeaderColor() override { return clYellow; }
  TColor DefaultGridLineColor() override { return clRed; }
  // Answers by kind, so the table also tells what a caller passes:
  // DefaultEditorBackgroundColor(true) yields clGray and so asks for esckDisabled, while the date
  // navigator content yields clAqua and asks for another kind.
  TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind) override {
    return AKind == esckDisabled ? clGray : clAqua;
  }
  // HeaderHeight(13) shows how this size counts: 13 + 4 = 17 on the base painter, 13 + 4 + 2 * 3 =
  // 23 here.
  Integer HeaderBorderSize() override { return 3; }
  Integer BorderSize() override { return 2; }
};

TEST_F(Painters, BaseResults) {
  TcxCustomLookAndFeelPainter base;
  TDerivedPainter derived;
  struct {
    const char* Name;
    // Int64 holds colours, pixel sizes and style enumerators alike, so one table can compare them.
    std::function<Int64(TcxCustomLookAndFeelPainter&)> Op;
    Int64 Base;
    Int64 Derived;
  } cases[] = {
      {"DefaultContentColor", [](auto& p) { return p.DefaultContentColor(); }, clWindow, clWindow},
      {"DefaultContentOddColor", [](auto& p) { return p.DefaultContentOddColor(); }, clWindow, clWindow},
      {"DefaultEditorBackgroundColor(true)", [](auto& p) { return p.DefaultEditorBackgroundColor(true); }, clDefault,
       clGray},
      {"DefaultEditorTextColor(false)", [](auto& p) { return p.DefaultEditorTextColor(false); }, clDefault, clDefault},
      {"DefaultDateNavigatorContentColor", [](auto& p) { return p.DefaultDateNavigatorContentColor(); }, clWindow,
       clAqua},
      {"DefaultVGridHeaderColor", [](auto& p) { return p.DefaultVGridHeaderColor(); }, clBtnFace, clYellow},
      {"DefaultSchedulerTimeRulerColor", [](auto& p) { return p.DefaultSchedulerTimeRulerColor(); }, clBtnFace,
       clYellow},
      {"DefaultRecordSeparatorColor", [](auto& p) { return p.DefaultRecordSeparatorColor(); }, clBtnShadow, clRed},
      {"DefaultVGridBandLineColor", [](auto& p) { return p.DefaultVGridBandLineColor(); }, 0, 0},
      {"DefaultHyperlinkTextColor", [](auto& p) { return p.DefaultHyperlinkTextColor(); }, 0xFF0000, 0xFF0000},
      {"DefaultSchedulerBorderColor", [](auto& p) { return p.DefaultSchedulerBorderColor(); }, 0x9D9DA1, 0x9D9DA1},
      {"DefaultDateNavigatorTodayFrameColor", [](auto& p) { return p.DefaultDateNavigatorTodayFrameColor(); }, 0x000080,
       0x000080},
      {"DefaultGridOptionsTreeViewCategoryColor(true)",
       [](auto& p) { return p.DefaultGridOptionsTreeViewCategoryColor(true); }, clHighlight, clHighlight},
      {"ButtonSymbolColor(disabled, red)", [](auto& p) { return p.ButtonSymbolColor(cxbsDisabled, clRed); },
       clBtnShadow, clBtnShadow},
      {"ButtonSymbolColor(normal, default)", [](auto& p) { return p.ButtonSymbolColor(cxbsNormal, clDefault); },
       clBtnText, clBtnText},
      {"SchedulerNavigationButtonTextColor",
       [](auto& p) { return p.SchedulerNavigationButtonTextColor(true, cxbsNormal, clRed); }, clRed, clRed},
      {"CheckButtonColor(pressed)", [](auto& p) { return p.CheckButtonColor(cxbsPressed); }, clBtnFace, clBtnFace},
      {"CheckButtonColor(hot)", [](auto& p) { return p.CheckButtonColor(cxbsHot); }, clWindow, clWindow},
      {"SeparatorSize", [](auto& p) { return p.SeparatorSize(); }, 0, 2},
      {"HeaderHeight(13)", [](auto& p) { return p.HeaderHeight(13); }, 17, 23},
      {"HeaderContentBounds left",
       [](auto& p) {
         // With bLeft in the set the left edge moves in by the header border: 0 on the base
         // painter, 3 on the derived one.
         return p.HeaderContentBounds(TRect{0, 0, 50, 20}, {bLeft}).Left;
       },
       0, 3},
      {"HeaderBounds grows",
       [](auto& p) {
         return p.HeaderBounds(TRect{10, 0, 50, 20}, {}, {bLeft}).Left;
       },
       10, 10},
      {"GroupExpandButtonSize", [](auto& p) { return p.GroupExpandButtonSize(); }, 15, 15},
      {"ScrollBarMinimalThumbSize", [](auto& p) { return p.ScrollBarMinimalThumbSize(true); }, 8, 8},
      {"ButtonFocusRect",
       [](auto& p) {
         return p.ButtonFocusRect(nullptr, TRect{0, 0, 20, 20}).Left;
       },
       4, 4},
      {"ButtonFocusRect of a small rect",
       [](auto& p) {
         // An inset of 4 on both sides would leave 6 - 8 = -2 pixels of width, so this rect does
         // not get the inset of the row above and Left stays 0.
         return p.ButtonFocusRect(nullptr, TRect{0, 0, 6, 20}).Left;
       },
       0, 0},
      {"HeaderControlSectionTextAreaBounds pressed",
       [](auto& p) {
         return p.HeaderControlSectionTextAreaBounds(TRect{0, 0, 9, 9}, cxbsPressed).Top;
       },
       1, 1},
      {"CenteredStripRect",
       [](auto& p) {
         // (20 - 4) / 2 = 8 centres a strip 4 wide in a rect 20 wide.
         return p.CenteredStripRect(TRect{0, 0, 20, 10}, 4, true).Left;
       },
       8, 8},
      {"FooterCellTextBounds",
       [](auto& p) {
         return p.FooterCellTextBounds(TRect{0, 0, 20, 10}).Left;
       },
       2, 2},
      {"SortingMarkAreaSize", [](auto& p) { return p.SortingMarkAreaSize().X; }, 16, 16},
      {"GetSplitterSize(horizontal)", [](auto& p) { return p.GetSplitterSize(true).cx; }, 17, 17},
      {"ProgressBarTextColor", [](auto& p) { return p.ProgressBarTextColor(); }, clWindowText, clWindowText},
      {"PanelTextColor", [](auto& p) { return p.PanelTextColor(); }, clWindowText, clWindowText},
      {"GridGroupRowStyleOffice11ContentColor(true)",
       [](auto& p) { return p.GridGroupRowStyleOffice11ContentColor(true); }, clWindow, clWindow},
      {"CalcEditButtonTextColor(cbEqual)", [](auto& p) { return p.CalcEditButtonTextColor(cbEqual); }, 0x0000FF,
       0x0000FF},
      {"CalcEditButtonTextColor(cbNum5)", [](auto& p) { return p.CalcEditButtonTextColor(cbNum5); }, 0xFF0000,
       0xFF0000},
      {"CalcEditButtonTextColor(cbClear)", [](auto& p) { return p.CalcEditButtonTextColor(cbClear); }, 0x000080,
       0x000080},
      {"CalcEditButtonTextColor(cbRev)", [](auto& p) { return p.CalcEditButtonTextColor(cbRev); }, 0x800000, 0x800000},
      {"LookAndFeelStyle", [](auto& p) { return p.LookAndFeelStyle(); }, lfsStandard, lfsStandard},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Base, c.Op(base)) << c.Name;
    // Checked for equal pairs too: a row that starts to differ means that the operation now goes
    // through an overridden method.
    EXPECT_EQ(c.Derived, c.Op(derived)) << c.Name << " (derived)";
  }
  // Indexed by the enumerator's value, so the list must keep the order of the enumeration; a style
  // added before cbsOffice11 needs its own entry, or the loop reads past the end.
  const Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  for (int s = cbsNone; s <= cbsOffice11; ++s)
    EXPECT_EQ(widths[s], base.GetContainerBorderWidth(TcxContainerBorderStyle(s)));
  // Both lists are indexed by the popup border style in the same way, from epbsDefault to
  // epbsFlat.
  const Integer popup[] = {0, 1, 4, 2}, edge[] = {0, 2, 2, 1};
  for (int s = epbsDefault; s <= epbsFlat; ++s) {
    EXPECT_EQ(popup[s], base.GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle(s)));
    EXPECT_EQ(edge[s], base.GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle(s)));
  }
  TRect borders;
  TSize arrow;
  // Starts as false, so the check for true below proves that the call wrote it.
  bool text = false;
  base.SchedulerNavigationButtonSizes(false, borders, arrow, text);
  EXPECT_EQ((TRect{0, 6, 2, 6}), borders);
  EXPECT_EQ(7, arrow.cx);
  EXPECT_TRUE(text);
}

TEST_F(Painters, DateHeaderAccentFollowsTheSystemVersion) {
  TcxCustomLookAndFeelPainter base;
  SetVersion(5, 1);
  EXPECT_EQ(clHighlightText, base.DefaultDateNavigatorHeaderTextColor(true));
  // The same painter object answers differently after the version changes, so the version is
  // looked up at each call and not kept from construction.
  SetVersion(6, 1);
  EXPECT_EQ(TColor(0xCC6600), base.DefaultDateNavigatorHeaderTextColor(true));
  EXPECT_EQ(clBtnText, base.DefaultDateNavigatorHeaderTextColor(false));
}

TEST_F(Painters, HeaderWidthAddsTheBordersItHas) {
  TFont font;
  font.SetName(u"Tahoma");
  // A negative height asks GDI for the height of the characters without the internal leading.
  font.SetHeight(-11);
  TcxCustomLookAndFeelPainter base;
  TDerivedPainter derived;
  // Measured instead of written as a number, because the width depends on the fonts of the
  // machine.
  const Integer text = cxGraphics::GetFontTextWidth(&font, u"abc");
  EXPECT_EQ(text + 4, base.HeaderWidth(nullptr, {bLeft, bRight}, u"abc", &font));
  EXPECT_EQ(text + 4, derived.HeaderWidth(nullptr, {bLeft, bRight}, u"abc", &font));
  // 7 is the fixed 4 plus one header border of 3; the set with both sides above adds no border
  // width.
  EXPECT_EQ(text + 7, derived.HeaderWidth(nullptr, {bLeft}, u"abc", &font));
}

TEST_F(Painters, BaseDrawingNeedsNoSubclass) {
  TcxCustomLookAndFeelPainter base;
  TCanvasFixtureLite f(10, 10);
  base.DrawButton(&f.Cx, TRect{0, 0, 10, 10}, u"", cxbsNormal, true, clDefault, clDefault, false, false);
  // The centre pixel lies inside the button's frame and must be read before the hint background
  // paints over the same canvas.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetPixel(f.Surface.DC, 5, 5));
  base.DrawBorder(&f.Cx, TRect{0, 0, 10, 10});  // draws nothing
  // clDefault stands for the system's hint background here, as it stood for the button face in
  // DrawButton.
  base.DrawHintBackground(&f.Cx, TRect{0, 0, 10, 10}, clDefault);
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), GetPixel(f.Surface.DC, 5, 5));
}

}  // namespace
