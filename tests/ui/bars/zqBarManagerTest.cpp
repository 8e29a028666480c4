/*
 * Checks how a bar manager registers with its owner and in the shared manager list, chooses a
 * painter, derives fonts and brushes, and orders, names and locks its items. A test typically
 * builds TzqBarManager on Form, changes a setting and reads back what the manager derived from it.
 * The style tests follow one path: style, look and feel and visual styles decide the painter
 * style, and the painter in turn decides what hosted editors are given. The manager list, system
 * colours, registered painters and hooks are shared state, so tests that replace system colours or
 * visual styles do so before constructing the manager and let it go before the old state returns.
 */
#include <memory>
#include <vector>

#include "../skins/UxThemeFake.h"
#include "BarsTestUtil.h"
#include "core/Filer.h"
#include "framework/ExtCtrls.h"
#include "core/NumConv.h"
#include "platform/WinGdi.h"
#include "ui/foundation/zqHooks.h"
#include "ui/skins/cxLookAndFeels.h"

namespace {

class BarManager : public TBarsTest {};

TEST_F(BarManager, RefusesOwnersThatCannotHoldItAndLeavesNoManagerListed) {
  TComponent plain(nullptr);
  // Has to exist before the loop: it occupies Form, which makes the second row a duplicate, and it
  // is itself the non-window owner of the third row.
  auto manager = std::make_unique<TzqBarManager>(Form);
  struct TCase {
    TComponent* Owner;
    const char* Message;
  } cases[] = {
      {&plain, "TzqBarManager should have TWinControl as its Owner"},
      {Form, "A control should contain only a single TzqBarManager"},
      {manager.get(), "TzqBarManager should have TWinControl as its Owner"},
      // no main form stands in for a missing owner here
      {nullptr, "TzqBarManager should have TWinControl as its Owner"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(c.Message, qvTest::MessageOf<EzqException>([&] { TzqBarManager m(c.Owner); }));
    // A refused constructor must take back whatever it registered, so the count stays at the one
    // valid manager after each row.
    EXPECT_EQ(1, ManagerCount());
  }
  manager.reset();
  EXPECT_EQ(0, ManagerCount());
  // Zero here also covers the refused duplicate: had its constructor left it among Form's
  // components, resetting the valid manager would not bring the count down to zero.
  EXPECT_EQ(0, Form->ComponentCount());
}

TEST_F(BarManager, TheHooksGoWithTheManagerListAlsoWhenAManagerOutlivesIt) {
  auto* other = new TForm(nullptr);
  new TzqBarManager(other);
  // A missing controller or a missing list for htKeyboard counts as zero hooks, so the assertion
  // fails with a number instead of the test dereferencing null.
  auto keyboardHooks = [] {
    TzqSystemHook* hooks = zqHooks::HookController() ? zqHooks::HookController()->Hooks(htKeyboard) : nullptr;
    return hooks ? hooks->Hooks().size() : size_t(0);
  };
  ASSERT_EQ(1u, keyboardHooks());
  // Runs while the manager on the other form is still alive. The hooks must be gone at this point,
  // and deleting the form afterwards destroys its manager without the list it was registered in.
  FinalizeUnits();
  EXPECT_FALSE(zqBar::ManagerHooksInstalled());
  delete other;
}

TEST_F(BarManager, StartsWithTheDocumentedDefaults) {
  TzqBarManager m(Form);
  EXPECT_EQ(1, m.Categories()->Count());
  EXPECT_EQ(u"Default", m.Categories()->Strings(0));
  EXPECT_EQ(11, m.ButtonArrowWidth());
  EXPECT_EQ(13, m.LargeButtonArrowWidth());
  EXPECT_EQ(21, m.WaitForDockingTime());
  EXPECT_EQ(95, m.MostRecentItemsPercents());
  EXPECT_EQ(20, m.MostRecentlyUsedUseCount());
  EXPECT_EQ(bmsUseLookAndFeel, m.Style());
  EXPECT_TRUE(m.UseSystemFont());
  EXPECT_EQ(clFuchsia, m.ImageOptions()->ImageListBkColor());
  EXPECT_EQ(16, m.ImageOptions()->GlyphSize());
  EXPECT_EQ(&m, zqBar::BarManagerList()->GetBarManager(0));
  EXPECT_EQ(&m, zqBar::ManagerOfOwner(Form));
}

// Style x native style x visual styles x skin x kind: the painter's style and
// the style the bars are told.
TEST_F(BarManager, PainterAndPaintStyleFollowStyleAndLookAndFeel) {
  // Painter and Paint differ where the painter is a substitute. bmsXP without visual styles draws
  // with bmsEnhanced, yet the bars are still told bmsXP; a skin over lfOffice11 draws with bmsSkin
  // while the bars are told bmsOffice11. The last row shows precedence under bmsUseLookAndFeel:
  // native style with visual styles wins over a skin.
  struct TCase {
    TzqBarManagerStyle Style;
    bool Native;
    bool Themes;
    bool Skin;
    TcxLookAndFeelKind Kind;
    TzqBarManagerStyle Painter;
    TzqBarManagerStyle Paint;
  } cases[] = {
      {bmsXP, false, false, false, lfUltraFlat, bmsEnhanced, bmsXP},
      {bmsXP, false, true, false, lfUltraFlat, bmsXP, bmsXP},
      {bmsStandard, true, true, true, lfFlat, bmsStandard, bmsStandard},
      {bmsOffice11, false, false, false, lfStandard, bmsOffice11, bmsOffice11},
      {bmsUseLookAndFeel, true, true, false, lfFlat, bmsXP, bmsXP},
      {bmsUseLookAndFeel, true, false, false, lfUltraFlat, bmsFlat, bmsFlat},
      {bmsUseLookAndFeel, false, true, false, lfUltraFlat, bmsFlat, bmsFlat},
      {bmsUseLookAndFeel, false, false, false, lfFlat, bmsEnhanced, bmsEnhanced},
      {bmsUseLookAndFeel, false, false, false, lfStandard, bmsStandard, bmsStandard},
      {bmsUseLookAndFeel, false, false, false, lfOffice11, bmsOffice11, bmsOffice11},
      {bmsUseLookAndFeel, false, false, true, lfOffice11, bmsSkin, bmsOffice11},
      {bmsUseLookAndFeel, true, true, true, lfStandard, bmsXP, bmsXP},
  };
  TcxCustomLookAndFeelPainter* skin = cxLookAndFeels::RootLookAndFeel()->Painter();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Style << " native " << c.Native << " themes " << c.Themes << " skin " << c.Skin
                                    << " kind " << c.Kind);
    // Declared ahead of the manager, so it is in place when the manager is constructed and, by
    // reverse destruction order, still there when the manager is destroyed. It stays null in rows
    // without visual styles.
    std::unique_ptr<TUxThemeFake> themes;
    if (c.Themes) themes = std::make_unique<TUxThemeFake>();
    TzqBarManager m(Form);
    m.LookAndFeel()->SetKind(c.Kind);
    m.LookAndFeel()->SetNativeStyle(c.Native);
    m.LookAndFeel()->SetSkinPainter(c.Skin ? skin : nullptr);
    m.SetStyle(c.Style);
    m.StyleChanged();
    EXPECT_EQ(c.Themes, m.ThemeAvailable());
    EXPECT_EQ(c.Painter, m.GetPainterStyle());
    EXPECT_EQ(c.Paint, m.GetPaintStyle());
  }
}

TEST_F(BarManager, TheConvertersDefaultsPaintFlatAndUseTheRegisteredPainter) {
  TzqBarManager m(Form);
  EXPECT_EQ(bmsFlat, m.GetPaintStyle());
  EXPECT_EQ(bmsFlat, m.GetPainterStyle());
  // Without visual styles the converter's manager paints with the flat painter.
  ASSERT_NE(nullptr, m.DefaultPainter());
  EXPECT_EQ(TzqBarFlatPainter::StaticClass(), m.PainterClass());
  // Static because the factory lambda below captures nothing, yet has to count its calls. The
  // separate reset keeps a repeated run in the same process from starting with the old count.
  static int created;
  created = 0;
  zqBar::RegisterPainterClass(bmsFlat, TzqBarPainter::StaticClass(), [](TcxCustomLookAndFeelPainter* s) {
    ++created;
    return new TzqBarPainter(s);
  });
  // Leaving for bmsStandard first makes the return to bmsFlat a real change, which builds a new
  // painter through the factory just registered. A count of one shows that the bmsStandard step
  // did not use that factory.
  m.SetStyle(bmsStandard);
  m.SetStyle(bmsFlat);
  EXPECT_EQ(1, created);
  EXPECT_EQ(TzqBarPainter::StaticClass(), m.PainterClass());
  EXPECT_EQ(TzqBarPainter::StaticClass(), m.ResolvePainterClass());
}

TEST_F(BarManager, RecentUseCountAndIgnoredSetters) {
  TzqBarManager m(Form);
  // The counts fit 100 / (100 - Percents): 95 gives 100 / 5 = 20, 99 gives 100 and 0 gives 1. At
  // 100 the divisor would be zero, and the expected count is 0. 150 still fits in a Byte, so it
  // reaches the setter unchanged and is stored as 100.
  struct {
    Integer Percents, Stored, Count;
  } recent[] = {{95, 95, 20}, {100, 100, 0}, {0, 0, 1}, {99, 99, 100}, {150, 100, 0}};
  for (auto c : recent) {
    m.SetMostRecentItemsPercents(Byte(c.Percents));
    EXPECT_EQ(c.Stored, m.MostRecentItemsPercents()) << c.Percents;
    EXPECT_EQ(c.Count, m.MostRecentlyUsedUseCount()) << c.Percents;
  }
  // These three values lie just below the accepted ranges and must leave the defaults alone rather
  // than be raised to the minimum. The second round uses the lowest accepted values: 2 for both
  // widths and 0 for the time.
  m.SetButtonArrowWidth(1);
  m.SetLargeButtonArrowWidth(1);
  m.SetWaitForDockingTime(-1);
  EXPECT_EQ(11, m.ButtonArrowWidth());
  EXPECT_EQ(13, m.LargeButtonArrowWidth());
  EXPECT_EQ(21, m.WaitForDockingTime());
  m.SetButtonArrowWidth(2);
  m.SetLargeButtonArrowWidth(2);
  m.SetWaitForDockingTime(0);
  EXPECT_EQ(2, m.ButtonArrowWidth());
  EXPECT_EQ(2, m.LargeButtonArrowWidth());
  EXPECT_EQ(0, m.WaitForDockingTime());
}

TEST_F(BarManager, FontFromCodeLeavesTheSystemFontAndComesBackToIt) {
  TzqBarManager m(Form);
  NONCLIENTMETRICSW metrics{};
  // SystemParametersInfo reads the structure size from this field, so it must be filled in before
  // the call.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  String menuFace = metrics.lfMenuFont.lfFaceName;
  EXPECT_EQ(menuFace, m.Font()->Name());

  TFont mine;
  mine.SetName(u"DejaVu Serif");
  mine.SetHeight(-9);
  m.SetFont(&mine);
  EXPECT_FALSE(m.UseSystemFont());
  EXPECT_EQ(u"DejaVu Serif", m.Font()->Name());
  // Scaled: the height follows the menu font whatever the code gave.
  EXPECT_EQ(metrics.lfMenuFont.lfHeight, m.Font()->Height());
  // The edit font takes the icon-title height, never below 11 pixels.
  EXPECT_EQ(u"DejaVu Serif", m.EditFont()->Name());
  // Negative font heights measure the character height, so "at most -11" means at least 11 pixels.
  EXPECT_LE(m.EditFont()->Height(), -11);
  // The caption font keeps the system's small-caption face only for system fonts.
  EXPECT_EQ(u"DejaVu Serif", m.BarCaptionFont()->Name());
  EXPECT_LE(m.BarCaptionFont()->Height(), -11);

  m.SetScaled(false);
  // Changes the manager's font object in place instead of going through SetFont, and the edit font
  // must still follow. With scaling off, the 11 pixel minimum no longer applies: -9 stays -9 in
  // both fonts.
  m.Font()->SetHeight(-9);
  EXPECT_EQ(-9, m.Font()->Height());
  EXPECT_EQ(-9, m.EditFont()->Height());

  m.SetUseSystemFont(true);
  EXPECT_TRUE(m.UseSystemFont());
  EXPECT_EQ(menuFace, m.Font()->Name());
  EXPECT_EQ(metrics.lfMenuFont.lfHeight, m.Font()->Height());
}

// The zeroed structure makes a failed GetObject, for instance on a null brush, come back as colour
// 0, which matches none of the colours expected below.
COLORREF ManagerBrushColor(HBRUSH ABrush) {
  LOGBRUSH lb{};
  GetObject(ABrush, sizeof(lb), &lb);
  return lb.lbColor;
}

TEST_F(BarManager, FlatBrushesComeFromTheSystemColours) {
  std::vector<COLORREF> saved;
  const int indexes[] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_WINDOW};
  for (int i : indexes) saved.push_back(GetSysColor(i));
  // Listed in the order of indexes. The channels of the shadow and face colours differ from one
  // another, so a swapped channel or a wrong source colour changes the result.
  const COLORREF fixed[] = {RGB(100, 150, 200), RGB(200, 100, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  SetSysColors(4, indexes, fixed);
  {
    // Constructed after the colours are replaced, and kept in an inner block so that it is
    // destroyed before the saved colours are put back.
    TzqBarManager m(Form);
    // 80% of the shadow colour: 100, 150, 200 become 80, 120, 160. The next brush moves the face
    // colour 16% of the way towards white: 200, 100, 0 become 209, 125, 41.
    EXPECT_EQ(RGB(80, 120, 160), ManagerBrushColor(m.FlatToolbarsBorderBrush()));
    EXPECT_EQ(RGB(209, 125, 41), ManagerBrushColor(m.FlatToolbarsBrush()));
    // face·A% + highlight·B% + window·C%, channel by channel
    auto mix = [](int a, int b, int c) {
      auto ch = [&](int face, int hi, int win) {
        return std::clamp(MulDiv(face, a, 100) + MulDiv(hi, b, 100) + MulDiv(win, c, 100), 0, 255);
      };
      return RGB(ch(200, 0, 255), ch(100, 0, 255), ch(0, 255, 255));
    };
    EXPECT_EQ(mix(11, 9, 73), ManagerBrushColor(m.FlatToolbarsDownedBrush()));
    EXPECT_EQ(mix(14, 44, 40), ManagerBrushColor(m.FlatToolbarsDownedSelBrush()));
    // The case that needs both the negative share and the clamp. Red is -4 + 0 + 184 = 180, while
    // blue is 0 + 77 + 184 = 261 and is cut to 255; unclamped, RGB would keep just the low byte,
    // 5.
    EXPECT_EQ(mix(-2, 30, 72), ManagerBrushColor(m.FlatToolbarsSelBrush()));
    EXPECT_EQ(nullptr, m.ThemeToolbarsBrush());
  }
  SetSysColors(4, indexes, saved.data());
}

TEST_F(BarManager, ItemOrderChangesMarkTheManagerModified) {
  TzqBarManager m(Form);
  TzqBarItem* a = m.AddItem(TzqBarItem::StaticClass());
  TzqBarItem* b = m.AddItem(TzqBarItem::StaticClass());
  EXPECT_EQ(0, a->Category());
  EXPECT_FALSE(m.Modified());
  m.ExchangeItems(0, 1);
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(b, m.GetItem(0));
  // Cleared so that the next check proves MoveItem sets the flag itself. The order goes from a, b
  // to b, a by the exchange, and back to a, b by the move.
  m.SetModified(false);
  m.MoveItem(1, 0);
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(a, m.GetItem(0));
  EXPECT_EQ(nullptr, m.GetItem(2));
  EXPECT_EQ(nullptr, m.GetItem(-1));
  a->SetName(u"Item1");
  EXPECT_EQ(a, m.GetItemByName(u"ITEM1"));
}

TEST_F(BarManager, UniqueItemNamesCountUpPastTakenOnes) {
  TzqBarManager m(Form);
  m.AddItem(TzqBarItem::StaticClass())->SetName(u"zqBarItem1");
  EXPECT_EQ(u"zqBarItem2", m.GetUniqueItemName(TzqBarItem::StaticClass()));
}

TEST_F(BarManager, EditorsHostedInBarsTakeTheLookOfThePainter) {
  struct TCase {
    TzqBarManagerStyle Style;
    bool Themes;
    bool NativeExpected;
    TcxLookAndFeelKind KindExpected;
  } cases[] = {
      {bmsStandard, false, false, lfFlat},  {bmsEnhanced, false, false, lfFlat},
      {bmsFlat, false, false, lfUltraFlat}, {bmsOffice11, false, false, lfOffice11},
      {bmsXP, true, true, lfUltraFlat},     {bmsXP, false, false, lfFlat},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " themes " << c.Themes);
    std::unique_ptr<TUxThemeFake> themes;
    if (c.Themes) themes = std::make_unique<TUxThemeFake>();
    TzqBarManager m(Form);
    m.SetStyle(c.Style);
    m.StyleChanged();
    TcxLookAndFeel editor;
    // The editor starts with values the rows do not expect: a kind none of them lists, the
    // opposite native flag and a skin name. A setting that FillEditorLookAndFeel fails to write
    // therefore shows up.
    editor.SetKind(lfStandard);
    editor.SetNativeStyle(!c.NativeExpected);
    editor.SetSkinName(u"AnySkin");
    m.FillEditorLookAndFeel(&editor);
    EXPECT_EQ(String(), editor.SkinName());
    EXPECT_EQ(c.NativeExpected, editor.NativeStyle());
    // With native style on, the kind is left unchecked, so the lfUltraFlat in the native row has
    // no effect on the result.
    if (!c.NativeExpected) {
      EXPECT_EQ(c.KindExpected, editor.Kind());
    }
  }
  // A skinned manager hands its own look on.
  TzqBarManager m(Form);
  m.LookAndFeel()->SetKind(lfOffice11);
  m.LookAndFeel()->SetNativeStyle(false);
  m.LookAndFeel()->SetSkinPainter(cxLookAndFeels::RootLookAndFeel()->Painter());
  m.StyleChanged();
  ASSERT_EQ(bmsSkin, m.GetPainterStyle());
  TcxLookAndFeel editor;
  editor.SetKind(lfStandard);
  m.FillEditorLookAndFeel(&editor);
  EXPECT_EQ(lfOffice11, editor.Kind());
  m.LookAndFeel()->SetSkinPainter(nullptr);
}

TEST_F(BarManager, SortingByCategoryKeepsTheOrderWithinACategory) {
  TzqBarManager m(Form);
  m.Categories()->Add(u"Second");
  m.Categories()->Add(u"Third");
  // Positions 1 and 4 hold category 0, 2 and 5 category 1, 0 and 3 category 2. The sorted order is
  // therefore 1, 4, 2, 5, 0, 3, with each pair in its former sequence; an unstable sort could swap
  // a pair.
  const Integer categories[] = {2, 0, 1, 2, 0, 1};
  std::vector<TzqBarItem*> items;
  for (Integer c : categories) {
    items.push_back(m.AddItem(TzqBarItem::StaticClass()));
    items.back()->SetCategory(c);
  }
  m.SetModified(false);
  m.SortItemsByCategory();
  const std::vector<TzqBarItem*> expected = {items[1], items[4], items[2], items[5], items[0], items[3]};
  for (Integer i = 0; i < m.ItemCount(); ++i) EXPECT_EQ(expected[size_t(i)], m.GetItem(i)) << i;
  EXPECT_TRUE(m.Modified());
}

TEST_F(BarManager, NextActiveWalksTheManagersOfTheSameFormAndWraps) {
  auto* panel = new TPanel(Form);
  // The panel must sit on Form before the managers are compared, since its manager counts as one
  // of Form's through this parent. With two managers in the ring, stepping forwards or backwards
  // from the first reaches the second.
  panel->SetParent(Form);
  TzqBarManager first(Form);
  TzqBarManager second(panel);
  auto* otherForm = new TForm(nullptr);
  TzqBarManager foreign(otherForm);
  TzqBarManagerList* list = zqBar::BarManagerList();
  EXPECT_EQ(&second, list->NextActive(&first, true));
  EXPECT_EQ(&first, list->NextActive(&second, true));
  EXPECT_EQ(&second, list->NextActive(&first, false));
  EXPECT_EQ(&foreign, list->NextActive(&foreign, true));  // alone on its form
  EXPECT_EQ(nullptr, list->CustomizingBarManager());
  second.Customizing(true);
  EXPECT_EQ(&second, list->CustomizingBarManager());
  EXPECT_TRUE(first.IsCustomizingElsewhere());
  second.Customizing(false);
}

TEST_F(BarManager, NextActiveTakesOfTheMDIChildrenOnlyTheActiveOne) {
  // The platform has no MDI client: a window of its class answers the active child.
  static HWND activeChild = nullptr;
  WNDCLASSW cls{};
  cls.lpfnWndProc = [](HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) -> LRESULT {
    if (AMsg == WM_MDIGETACTIVE) return reinterpret_cast<LRESULT>(activeChild);
    return DefWindowProc(AWnd, AMsg, W, L);
  };
  cls.lpszClassName = u"MdiClient";
  RegisterClass(&cls);
  Form->SetFormStyle(fsMDIForm);
  Form->HandleNeeded();
  HWND client =
      CreateWindowEx(0, u"MdiClient", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, Form->Handle(), nullptr, 0, nullptr);
  auto child = [&] {
    auto* form = new TForm(nullptr);
    form->SetFormStyle(fsMDIChild);
    form->HandleNeeded();
    // SetParent does not change window styles, so WS_CHILD has to be added by hand before the form
    // is moved into the client window.
    SetWindowLong(form->Handle(), GWL_STYLE, LONG(GetWindowLong(form->Handle(), GWL_STYLE) | WS_CHILD));
    SetParent(form->Handle(), client);
    return form;
  };
  TForm* a = child();
  TForm* b = child();
  auto* main = new TzqBarManager(Form);
  auto* managerA = new TzqBarManager(a);
  auto* managerB = new TzqBarManager(b);
  TzqBarManagerList* list = zqBar::BarManagerList();
  // With b active the ring is main and managerB, so managerA finds no neighbour and gets itself
  // back. Making a active below puts managerA in that place.
  activeChild = b->Handle();
  EXPECT_EQ(managerB, list->NextActive(main, true));
  EXPECT_EQ(main, list->NextActive(managerB, true));
  EXPECT_EQ(managerA, list->NextActive(managerA, true));  // an inactive child is not among them
  activeChild = a->Handle();
  EXPECT_EQ(managerA, list->NextActive(main, true));
  // Cleared first, so the client window cannot answer with the handle of a form being deleted. The
  // child forms own their managers and take them along; main belongs to Form and is deleted
  // separately.
  activeChild = nullptr;
  delete a;
  delete b;
  delete main;
  DestroyWindow(client);
}

TEST_F(BarManager, DockingPermissionAsksTheManagerAndThenOnDocking) {
  TzqBarManager m(Form);
  m.SetNotDocking({dsLeft});
  EXPECT_FALSE(m.CanDockBar(nullptr, dsLeft, nullptr));
  EXPECT_TRUE(m.CanDockBar(nullptr, dsTop, nullptr));
  // dsTop was allowed a moment ago, so the refusal now comes from the handler, which receives the
  // verdict by reference and can turn it down.
  m.SetOnDocking([](TObject*, TzqBarDockingStyle, TObject*, bool& can) { can = false; });
  EXPECT_FALSE(m.CanDockBar(nullptr, dsTop, nullptr));
}

TEST_F(BarManager, UpdateLockNestsAndLockUpdateActsOnlyOnChange) {
  TzqBarManager m(Form);
  // Counted as lock depth, the calls run 1, 1, 2, 1, 0. If the repeated SetLockUpdate(true) added
  // a level, the single SetLockUpdate(false) would leave the manager locked at the end.
  m.SetLockUpdate(true);
  m.SetLockUpdate(true);
  m.BeginUpdate();
  EXPECT_TRUE(m.IsUpdateLocked());
  m.EndUpdate();
  EXPECT_TRUE(m.LockUpdate());
  m.SetLockUpdate(false);
  EXPECT_FALSE(m.IsUpdateLocked());
}

// A descendant names the painter class; one registered for no style is made
// by its class reference and still gets the skin data.
class TPainterChoosingManager : public TzqBarManager {
 public:
  using TzqBarManager::TzqBarManager;
  // While the base constructor runs, this virtual call still reaches TzqBarManager's version, so
  // Chosen takes part from the first resolve after construction. Null means the inherited choice.
  TClass ResolvePainterClass() override { return Chosen ? Chosen : TzqBarManager::ResolvePainterClass(); }
  TClass Chosen = nullptr;
};

TEST_F(BarManager, APainterClassResolvedByADescendantIsThePainterMade) {
  TPainterChoosingManager m(Form);
  TcxCustomLookAndFeelPainter* skin = cxLookAndFeels::RootLookAndFeel()->Painter();
  m.LookAndFeel()->SetSkinPainter(skin);
  // Assigning Chosen notifies nobody; the SetStyle that follows makes the manager resolve its
  // class again. Hence the field is set first, and each step moves to a different style.
  m.Chosen = TzqBarOffice11Painter::StaticClass();
  m.SetStyle(bmsStandard);
  EXPECT_EQ(TzqBarOffice11Painter::StaticClass(), m.PainterClass());
  m.Chosen = TzqBarPainter::StaticClass();
  m.SetStyle(bmsFlat);
  ASSERT_EQ(TzqBarPainter::StaticClass(), m.PainterClass());
  EXPECT_EQ(skin, m.DefaultPainter()->SkinPainter());
  m.Chosen = nullptr;
  m.SetStyle(bmsStandard);
  EXPECT_EQ(TzqBarStandardPainter::StaticClass(), m.PainterClass());
}

// At design time the items named after the manager follow its new name, a
// change of letter case included; a name taken already keeps the old one.
TEST_F(BarManager, RenamingTheManagerRenamesTheItemsNamedAfterIt) {
  auto* m = new TzqBarManager(Form);
  m->SetName(u"BarManager1");
  auto item = [&](const char16_t* AName) {
    auto* b = new TzqBarButton(Form);
    b->SetBarManager(m);
    b->SetName(AName);
    return b;
  };
  TzqBarButton* first = item(u"BarManager1Button1");
  TzqBarButton* lower = item(u"barmanager1Open");
  TzqBarButton* other = item(u"OpenButton");
  // Carries the manager's name as a prefix like the first two buttons, but was made through
  // AddItem instead of being created on Form, and is expected to keep its name.
  TzqBarItem* owned = m->AddItem(TzqBarButton::StaticClass());
  owned->SetName(u"BarManager1Owned");
  (new TzqBarButton(Form))->SetName(u"MenuButton1");
  // Switched on after the names are set, so the renames under test are the first to happen at
  // design time.
  Form->SetDesigning(true);
  m->SetName(u"Bars");
  EXPECT_EQ(u"BarsButton1", first->Name());
  EXPECT_EQ(u"BarsOpen", lower->Name());
  EXPECT_EQ(u"OpenButton", other->Name());
  EXPECT_EQ(u"BarManager1Owned", owned->Name());
  m->SetName(u"BARS");
  EXPECT_EQ(u"BARSButton1", first->Name());
  EXPECT_EQ(u"BARSOpen", lower->Name());
  // BARSButton1 would become MenuButton1, which another button on Form already has, so it stays as
  // it is. MenuOpen is free, so one conflict does not stop the remaining items from being renamed.
  m->SetName(u"Menu");
  EXPECT_EQ(u"BARSButton1", first->Name());
  EXPECT_EQ(u"MenuOpen", lower->Name());
  Form->SetDesigning(false);
}

}  // namespace
