/*
 * Tests the extra toolbar items, chiefly the static and progress items, in two settings: loose on
 * a bare form that has a manager, and placed on a toolbar that is shown. The loose tests check
 * stored values and count repaint requests through a spy subclass. The placed tests let the
 * toolbar lay out and paint by processing messages, validate its window, change a property and
 * read back which rectangle became invalid. The item registry and the painter registration reach
 * beyond a single form, so tests that change them undo the change at their end. Sizes and control
 * pointers are read after the messages have run, because layout happens there.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "core/NumConv.h"

namespace {

// A progress item that counts how it asks to be repainted.
class TSpyProgressItem : public TzqBarProgressItem {
  // Gives the spy a class reference of its own, which the placed tests need to register it with a
  // control class.
  QV_CLASS(TSpyProgressItem, TzqBarProgressItem)
 public:
  explicit TSpyProgressItem(TComponent* AOwner) : TzqBarProgressItem(AOwner) {}
  // Only counts and does not call the inherited method, so a request that goes this way never
  // reaches a control. A spy that still invalidates the window does so by another route.
  void RepaintControls() override { ++Controls; }
  // Counts like RepaintControls and also keeps the kinds of the latest call, so a test can see
  // which bars were asked to update. Again nothing is passed on to the base class.
  void UpdateBars(TzqBarKinds AKinds) override {
    ++Bars;
    Kinds = AKinds;
  }
  // Puts the item by hand into the state it has while a form is being read, so setters can be
  // tested under loading without streaming anything. A test that turns it on with further steps to
  // come has to turn it off again.
  void SetLoading(bool AOn) { SetComponentState(csLoading, AOn); }
  // Clears the counters and the kinds only. Alignment, sizes, position and the loading state stay
  // as they are, which the table of setters below relies on.
  void Reset() {
    Controls = Bars = 0;
    Kinds = TzqBarKinds();
  }
  int Controls = 0;
  int Bars = 0;
  TzqBarKinds Kinds;
};

}  // namespace

QV_CLASS_IMPL(TSpyProgressItem, TzqBarProgressItem)

namespace {

class ExtItems : public TBarExtTest {};

// Registration is counted: only the end that matches the first start removes the classes. The test
// therefore goes from one open start to two, back to one, then to none, and finally to one again.
TEST_F(ExtItems, StartUpRegistersTheItemsAfterTheBarsOwnAndShutDownTakesThemBack) {
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  ASSERT_NE(nullptr, registry);
  const Integer count = registry->Count();
  // The whole table, in its order.
  const std::pair<TClass, TClass> table[] = {
      {TzqBarStatic::StaticClass(), TzqBarStaticControl::StaticClass()},
      {TzqBarColorCombo::StaticClass(), TzqBarColorComboControl::StaticClass()},
      {TzqBarFontNameCombo::StaticClass(), TzqBarComboControl::StaticClass()},
      {TzqBarDateCombo::StaticClass(), TzqBarDateComboControl::StaticClass()},
      {TzqBarTreeViewCombo::StaticClass(), TzqBarTreeViewComboControl::StaticClass()},
      {TzqBarImageCombo::StaticClass(), TzqBarImageComboControl::StaticClass()},
      {TzqBarToolbarsListItem::StaticClass(), TzqBarToolbarsListItemControl::StaticClass()},
      {TzqBarSpinEdit::StaticClass(), TzqBarSpinEditControl::StaticClass()},
      {TzqBarControlContainerItem::StaticClass(), TzqBarControlContainerControl::StaticClass()},
      {TzqBarProgressItem::StaticClass(), TzqBarProgressControl::StaticClass()},
      {TzqBarMRUListItem::StaticClass(), TzqBarContainerItemControl::StaticClass()},
      {TzqBarInPlaceSubItem::StaticClass(), TzqBarInPlaceSubItemControl::StaticClass()},
  };
  const Integer rows = Integer(std::size(table));
  ASSERT_EQ(12, rows);
  // Guards the index below: with fewer entries than rows, count - rows + i would start below zero.
  ASSERT_GE(count, rows);
  for (Integer i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    // The table is compared with the tail of the registry. Row 0 sits at count - 12 and row 11 at
    // count - 1, so whatever the bars registered themselves may come before it in any number.
    EXPECT_EQ(table[i].first, registry->GetItemClass(count - rows + i));
    EXPECT_EQ(table[i].second, registry->GetItem(count - rows + i)->FItemControlClass);
    // Streaming finds classes by name, so being in the item registry is not enough; the name has
    // to lead back to the same class as well.
    EXPECT_EQ(table[i].first, GetClass(table[i].first->ClassName()));
  }
  EXPECT_EQ(TzqBarProgressItem::StaticClass(), GetClass(u"TzqBarProgressItem"));
  ASSERT_NE(nullptr, zqBarExtItems::TrueTypeFontMark());
  EXPECT_EQ(13, zqBarExtItems::TrueTypeFontMark()->Width());
  EXPECT_EQ(13, zqBarExtItems::TrueTypeFontMark()->Height());
  EXPECT_EQ(13, zqBarExtItems::NonTrueTypeFontMark()->Width());

  // A second start changes nothing; the matching end keeps everything.
  zqBarExtItems::RegisterItems();
  EXPECT_EQ(count, registry->Count());
  zqBarExtItems::UnregisterItems();
  EXPECT_EQ(count, registry->Count());
  // This end matches the start made before the test body ran. It takes out exactly the twelve
  // rows, the class names and the font marks.
  zqBarExtItems::UnregisterItems();
  EXPECT_EQ(count - rows, registry->Count());
  EXPECT_EQ(nullptr, GetClass(u"TzqBarStatic"));
  EXPECT_EQ(nullptr, GetClass(u"TzqBarTreeViewCombo"));
  EXPECT_EQ(nullptr, GetClass(u"TzqBarDateCombo"));
  EXPECT_EQ(nullptr, zqBarExtItems::TrueTypeFontMark());
  // Leaves the registry as the test found it, since other tests create and load these items.
  zqBarExtItems::RegisterItems();
  EXPECT_EQ(count, registry->Count());
}

TEST_F(ExtItems, AStaticItemStartsCentredWithItsCaptionAndNeverTakesAnAccelerator) {
  auto* manager = new TzqBarManager(new TBarExtForm(nullptr));
  // The manager is owned by the form, so holding the form is enough to free both when the test
  // ends.
  std::unique_ptr<TComponent> form(manager->Owner());
  auto* item = static_cast<TzqBarStatic*>(manager->AddItem(TzqBarStatic::StaticClass()));
  EXPECT_EQ(taCenter, item->Alignment());
  EXPECT_TRUE(item->ShowCaption());
  EXPECT_EQ(sbsNone, item->BorderStyle());
  EXPECT_EQ(-1, item->ImageIndex());
  EXPECT_FALSE(item->AcceptsAccelerator(nullptr));
  EXPECT_TRUE(item->HasOwnBackground());
  EXPECT_FALSE(item->IsClickable());
  // Clicking is off at first and follows AllowClick alone here; no handler is attached to make the
  // item clickable.
  item->SetAllowClick(true);
  EXPECT_TRUE(item->IsClickable());
  auto* progress = static_cast<TzqBarProgressItem*>(manager->AddItem(TzqBarProgressItem::StaticClass()));
  EXPECT_EQ(sbsLowered, progress->BorderStyle());
  EXPECT_EQ(clDefault, progress->Color());
  EXPECT_EQ(0, progress->Min());
  EXPECT_EQ(100, progress->Max());
  EXPECT_EQ(10, progress->Step());
}

// Changes that can alter an item's size go through UpdateBars, and changes of looks alone go
// through RepaintControls. Values that are equal after clamping ask for neither.
TEST_F(ExtItems, EachSetterAsksForTheRepaintItNeedsAndNothingWhileLoading) {
  auto* form = new TBarExtForm(nullptr);
  std::unique_ptr<TComponent> owner(form);
  new TzqBarManager(form);
  auto* item = new TSpyProgressItem(form);
  // Rows run in order on one item and build on each other. The second Alignment row needs the
  // first, and BorderStyle turns from a bar update into a plain repaint only because the Width and
  // Height rows before it have fixed the size. Height -1 is a real change, from 24 to 0, while
  // LeftIndent -5 is clamped to the 0 already there. Moving a row can change what the others
  // should expect.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    int Controls, Bars;
  } cases[] = {
      {"Alignment", [&] { item->SetAlignment(taLeftJustify); }, 1, 0},
      {"the same Alignment", [&] { item->SetAlignment(taLeftJustify); }, 0, 0},
      {"AllowClick", [&] { item->SetAllowClick(true); }, 0, 0},
      {"BorderStyle, automatic size", [&] { item->SetBorderStyle(sbsEtched); }, 0, 1},
      {"LeftIndent -5 stays 0", [&] { item->SetLeftIndent(-5); }, 0, 0},
      {"LeftIndent", [&] { item->SetLeftIndent(3); }, 0, 1},
      {"RightIndent", [&] { item->SetRightIndent(4); }, 0, 1},
      {"Width", [&] { item->SetWidth(200); }, 0, 1},
      {"Height", [&] { item->SetHeight(24); }, 0, 1},
      {"BorderStyle, fixed size", [&] { item->SetBorderStyle(sbsBump); }, 1, 0},
      {"Height -1 becomes 0", [&] { item->SetHeight(-1); }, 0, 1},
      {"Step", [&] { item->SetStep(7); }, 0, 0},
      {"Position", [&] { item->SetPosition(50); }, 0, 0},
      {"Color", [&] { item->SetColor(clRed); }, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the counts start afresh for each row; the property values carry over from the row
    // before.
    item->Reset();
    c.Change();
    EXPECT_EQ(c.Controls, item->Controls);
    EXPECT_EQ(c.Bars, item->Bars);
    if (c.Bars) {
      // A size change concerns every place that may show the item, so the request names bars, the
      // quick-access bar and submenus together.
      EXPECT_EQ((TzqBarKinds{bkBarControl, bkBarQuickControl, bkSubMenu}), item->Kinds);
    }
  }
  EXPECT_EQ(3, item->LeftIndent());
  EXPECT_EQ(0, item->Height());

  // From here on the setters must store their values and stay silent, although each of these calls
  // would be a change: Width, for one, goes from 200 to 0.
  item->SetLoading(true);
  item->Reset();
  item->SetAlignment(taRightJustify);
  item->SetBorderStyle(sbsRaised);
  item->SetLeftIndent(9);
  item->SetWidth(0);
  EXPECT_EQ(0, item->Controls);
  EXPECT_EQ(0, item->Bars);
  EXPECT_EQ(taRightJustify, item->Alignment());
  EXPECT_EQ(9, item->LeftIndent());
}

// Bounds, position and stepping of a progress item: each row starts from
// Min 0, Max 100, Position 0, Step 10.
TEST_F(ExtItems, TheProgressPositionStaysInsideItsBoundsAndStepsAround) {
  auto* form = new TBarExtForm(nullptr);
  std::unique_ptr<TComponent> owner(form);
  new TzqBarManager(form);
  auto* item = new TzqBarProgressItem(form);
  // Expected state after the row's change. When bounds cross, the one set last wins and drags the
  // other along: SetMax(10) after SetMin(20) gives 10 and 10. SetParams(60, 30) lets Max win and
  // gives 30 and 30. StepIt wraps at either end, so -10 from 0 lands on 100 - 10 = 90, and 55 - 10
  // = 45 with Min 50 is 5 short and lands on 95. StepBy clamps instead: 20 - 50 ends at 0.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    Integer Min, Max, Position;
  } cases[] = {
      {"SetParams keeps an inside position", [&] { item->SetPosition(30), item->SetParams(10, 50); }, 10, 50, 30},
      {"SetParams pulls the position up", [&] { item->SetParams(20, 80); }, 20, 80, 20},
      {"SetParams pulls the position down", [&] { item->SetPosition(90), item->SetParams(0, 40); }, 0, 40, 40},
      {"SetParams with crossing bounds", [&] { item->SetPosition(50), item->SetParams(60, 30); }, 30, 30, 30},
      {"Max below Min moves both", [&] { item->SetMin(20), item->SetMax(10); }, 10, 10, 10},
      {"Min above Max moves both", [&] { item->SetPosition(70), item->SetMin(150); }, 150, 150, 150},
      {"Position above Max", [&] { item->SetPosition(250); }, 0, 100, 100},
      {"Position below Min", [&] { item->SetMin(5), item->SetPosition(-3); }, 5, 100, 5},
      {"StepIt", [&] { item->SetPosition(40), item->StepIt(); }, 0, 100, 50},
      {"StepIt up to Max", [&] { item->SetPosition(90), item->StepIt(); }, 0, 100, 100},
      {"StepIt past Max wraps", [&] { item->SetPosition(95), item->StepIt(); }, 0, 100, 5},
      {"StepIt down past Min wraps", [&] { item->SetStep(-10), item->StepIt(); }, 0, 100, 90},
      // Past Max the wrap takes off Max, not the range: 105 - 100 = 5, lifted to Min.
      {"StepIt past Max from Min 50", [&] { item->SetParams(50, 100), item->SetPosition(95), item->StepIt(); }, 50, 100,
       50},
      {"StepIt down past Min 50",
       [&] { item->SetParams(50, 100), item->SetPosition(55), item->SetStep(-10), item->StepIt(); }, 50, 100, 95},
      {"StepBy", [&] { item->SetPosition(20), item->StepBy(15); }, 0, 100, 35},
      {"StepBy below Min", [&] { item->SetPosition(20), item->StepBy(-50); }, 0, 100, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Bounds come first, so that position 0 lies inside them; with bounds of 150 to 150 left by an
    // earlier row it would be pushed up to 150. The step needs resetting too, because some rows
    // make it negative.
    item->SetParams(0, 100);
    item->SetPosition(0);
    item->SetStep(10);
    c.Change();
    EXPECT_EQ(c.Min, item->Min());
    EXPECT_EQ(c.Max, item->Max());
    EXPECT_EQ(c.Position, item->Position());
  }
}

TEST_F(ExtItems, WhileLoadingBoundsStayAsReadAndThePositionKeepsToThemSoFar) {
  auto* form = new TBarExtForm(nullptr);
  std::unique_ptr<TComponent> owner(form);
  new TzqBarManager(form);
  auto* item = new TSpyProgressItem(form);
  item->SetLoading(true);
  item->SetPosition(70);
  // Crossed bounds are kept as given while loading, because the properties arrive one at a time
  // and a later one may put the pair right. The position is not pulled along either and stays 70.
  item->SetParams(80, 50);
  EXPECT_EQ(80, item->Min());
  EXPECT_EQ(50, item->Max());
  EXPECT_EQ(70, item->Position());
  item->SetPosition(90);
  // With Min 80 above Max 50 no value fits both, and Min has the last word: 90 ends at 80, not at
  // 50.
  EXPECT_EQ(80, item->Position());
  item->SetLoading(false);
}

// ---- placed on the converter's toolbar ----

class PlacedItems : public TBarExtTest {
 protected:
  void SetUp() override {
    TBarExtTest::SetUp();
    ShowForm();
    Static = Find<TzqBarStatic>(u"StatusStatic");
    Progress = Find<TzqBarProgressItem>(u"Progress");
  }
  // The cast relies on the pairing of item and control classes made at registration, which the
  // registry test checks row by row.
  TzqBarStaticControl* StaticControl() { return static_cast<TzqBarStaticControl*>(ControlOf(Static)); }
  TzqBarProgressControl* ProgressControl() { return static_cast<TzqBarProgressControl*>(ControlOf(Progress)); }
  // Paints everything pending, then forgets what is valid.
  void Settle() {
    // Messages must run before the window is validated. The other way round, a layout still
    // waiting could invalidate the window again after it was cleared.
    Application->ProcessMessages();
    ValidateRect(ToolBarWindow()->Handle(), nullptr);
  }
  // What is invalid in the toolbar now: its box, empty for nothing.
  TRect Invalid(bool* ASimple = nullptr) {
    // GetUpdateRgn copies into a region that must already exist, so an empty one is created first,
    // and it has to be deleted afterwards. The FALSE leaves the background unerased, and reading
    // the region does not validate it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetUpdateRgn(ToolBarWindow()->Handle(), rgn, FALSE);
    RECT box{};
    GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    // The box alone cannot tell one rectangle from several scattered ones with the same outline.
    // ASimple reports whether the region really is a single rectangle.
    if (ASimple) *ASimple = kind == SIMPLEREGION;
    return kind == NULLREGION || kind == ERROR ? TRect{} : box;
  }

  // Both items belong to the form, so these pointers end with it and must be looked up again when
  // a test loads another form.
  TzqBarStatic* Static = nullptr;
  TzqBarProgressItem* Progress = nullptr;
};

TEST_F(PlacedItems, TheFormLoadsPaintsAndWritesItsItemsBack) {
  ASSERT_NE(nullptr, Static);
  ASSERT_NE(nullptr, Progress);
  EXPECT_EQ(sbsLowered, Static->BorderStyle());
  EXPECT_EQ(4, Static->LeftIndent());
  EXPECT_EQ(200, Progress->Max());
  EXPECT_EQ(80, Progress->Position());
  EXPECT_TRUE(Progress->Smooth());
  ASSERT_NE(nullptr, StaticControl());
  ASSERT_NE(nullptr, ProgressControl());
  // The bar reads as its item stands: 150 pixels, 40 per cent filled.
  const TRect bar = ProgressControl()->GetBarRect();
  EXPECT_EQ(150, bar.Width());
  // Position 80 of 200 on 150 pixels is 150 * 80 / 200 = 60. PrevPos holds this filled length in
  // pixels, not the position itself.
  EXPECT_EQ(60, ProgressControl()->PrevPos());
  // Marks the whole window with its frame as invalid, so the picture shows a full repaint and not
  // a mixture of earlier ones.
  RedrawWindow(ToolBarWindow()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  EXPECT_TRUE(SavePicture(TRect{50, 50, 690, 150}, "barext-static-progress.png"));

  TMemoryStream binary;
  // Writes the form in binary and converts that to text, so the properties can be checked by
  // searching for plain lines.
  WriteComponentToStream(&binary, Form);
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  const std::string written(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  // Defaults stay out: the progress item's lowered border, its Min and Step.
  for (const char* line : {"object StatusStatic: TzqBarStatic", "BorderStyle = sbsLowered", "LeftIndent = 4",
                           "object Progress: TzqBarProgressItem", "Max = 200", "Position = 80", "Smooth = True"})
    EXPECT_NE(std::string::npos, written.find(line)) << line;
  // Cuts off everything before the progress item, because the static item writes a BorderStyle of
  // its own that would spoil the search for absent lines.
  const std::string progress = written.substr(written.find("object Progress"));
  for (const char* line : {"BorderStyle", "Min =", "Step =", "Alignment"})
    EXPECT_EQ(std::string::npos, progress.find(line)) << line;
  EXPECT_TRUE(Errors.empty());
}

TEST_F(PlacedItems, AFormNamingAnUnknownItemClassFailsToLoad) {
  String text = BarExtFormText();
  const String from = u"object Progress: TzqBarProgressItem";
  // Only the class name changes and the rest of the form stays valid, so a failure to load can
  // come from nothing but that name.
  text.replace(text.find(from), from.size(), u"object Progress: TzqBarNoSuchItem");
  auto* form = new TBarExtForm(nullptr);
  std::unique_ptr<TComponent> owner(form);
  try {
    ReadComponentFromText(text, form);
    ADD_FAILURE() << "no error";
  } catch (const EClassNotFound& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("TzqBarNoSuchItem"));
  }
}

TEST_F(PlacedItems, APositionChangeInvalidatesOnlyTheStretchThatChanged) {
  TzqBarProgressControl* control = ProgressControl();
  ASSERT_NE(nullptr, control);
  // Partial invalidation depends on the painter. Without this the expected stretches below would
  // be wrong for a reason that has nothing to do with the position.
  ASSERT_TRUE(control->GetPainter()->CanUpdateBarPartly());
  Settle();
  const TRect bar = control->GetBarRect();
  ASSERT_EQ(MulDiv(bar.Width(), 80, 200), control->PrevPos());

  Progress->SetPosition(120);
  bool simple = false;
  // From 80 to 120 the filled end moves from pixel 60 to pixel 90, so only those 30 pixels are
  // stale. The part before is filled both times and the part after is empty both times.
  EXPECT_EQ((TRect{bar.Left + MulDiv(150, 80, 200), bar.Top, bar.Left + MulDiv(150, 120, 200), bar.Bottom}),
            Invalid(&simple));
  EXPECT_TRUE(simple);
  Application->ProcessMessages();
  // PrevPos has moved on to 90 once the paint is done. The next change is measured from there,
  // which is why messages are processed between the two.
  EXPECT_EQ(MulDiv(150, 120, 200), control->PrevPos());
  EXPECT_EQ(TRect{}, Invalid());

  // Backwards the same; the same position asks for nothing.
  Progress->SetPosition(100);
  // Going back from 120 to 100 moves the end from 90 to 75, and the stretch is given in rising
  // order although the bar shrinks.
  EXPECT_EQ((TRect{bar.Left + 75, bar.Top, bar.Left + 90, bar.Bottom}), Invalid());
  Settle();
  Progress->SetPosition(100);
  EXPECT_EQ(TRect{}, Invalid());
  // A step too small for a pixel asks for nothing either (76.5 and 77.25 both round to 77).
  Progress->SetPosition(102);
  Settle();
  Progress->SetPosition(103);
  EXPECT_EQ(TRect{}, Invalid());

  // Colour, smoothness and bounds redraw the whole bar.
  for (const auto& change : std::initializer_list<std::function<void()>>{[&] { Progress->SetColor(clRed); },
                                                                         [&] { Progress->SetSmooth(false); },
                                                                         [&] { Progress->SetParams(0, 400); }}) {
    // Each change starts from a clean window, so the box read afterwards belongs to that change
    // alone.
    Settle();
    change();
    EXPECT_EQ(bar, Invalid());
  }

  // While an item loads nothing is invalidated.
  Form->SetWidth(1000);
  // Pairs the spy with the ordinary progress control; a link to it gets its control through this
  // pairing. It is taken back at the end of the test.
  zqBar::RegisterBarItemClass(TSpyProgressItem::StaticClass(), TzqBarProgressControl::StaticClass(), true);
  auto* spy = new TSpyProgressItem(Form);
  spy->SetVisible(ivAlways);
  spy->SetCategory(0);
  ToolBar()->ItemLinks()->Add(spy);
  // The repaint is asked for outright, because the spy's own UpdateBars only counts and would not
  // bring the new link onto the bar.
  ToolBarWindow()->RepaintBar();
  Application->ProcessMessages();
  ASSERT_NE(nullptr, ControlOf(spy));
  Settle();
  spy->SetLoading(true);
  spy->SetPosition(60);
  spy->SetColor(clBlue);
  spy->SetParams(0, 10);
  EXPECT_EQ(TRect{}, Invalid());
  // The same item must invalidate again once loading is over. This shows that the silence before
  // came from the loading state and not from a control that was out of view.
  spy->SetLoading(false);
  spy->SetPosition(5);
  EXPECT_NE(TRect{}, Invalid());
  zqBar::UnregisterBarItemClass(TSpyProgressItem::StaticClass());
}

// Puts the plain base painter in place of the style's own one, as it reports that it cannot draw
// part of a bar.
TEST_F(PlacedItems, APainterThatCannotDrawPartOfABarGetsTheWholeBarInvalidated) {
  zqBar::RegisterPainterClass(bmsStandard, TzqBarPainter::StaticClass(),
                              [](TcxCustomLookAndFeelPainter* ASkin) { return new TzqBarPainter(ASkin); });
  Manager->SetStyle(bmsStandard);
  Application->ProcessMessages();
  TzqBarProgressControl* control = ProgressControl();
  ASSERT_FALSE(control->GetPainter()->CanUpdateBarPartly());
  Settle();
  // One position more moves the filled end by a single pixel, from 60 to 60.75 rounded to 61. Even
  // so the whole bar must become invalid.
  Progress->SetPosition(81);
  EXPECT_EQ(control->GetBarRect(), Invalid());
  zqBar::RegisterPainterClass(bmsStandard, nullptr, nullptr);
}

// Sizes of the static and progress controls in a horizontal toolbar.
TEST_F(PlacedItems, StaticAndProgressControlsMeasureFromCaptionGlyphIndentsAndBorder) {
  const Integer ts = ToolBarWindow()->TextSize();
  ASSERT_GT(ts, 0);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  // Along runs in the direction of the toolbar and Across at right angles to it. In the progress
  // formulas 152 is the bar's 150 pixels and the gap of 2, and without a caption the constant is
  // 154. A border counts twice, once for each side. The left indent of -5 counts as 0, so only the
  // right one's 6 appears. In the fixed row 90 and 30 replace the whole sum, with indents and
  // border included.
  struct TCase {
    const char* Name;
    bool Caption, Glyph;
    TzqBarStaticBorderStyle Border;
    Integer Left, Right, Width, Height;
    // From the caption width, the default button size and the border widths.
    std::function<Integer(Integer, TSize, Integer)> Along, Across;
    std::function<Integer(Integer, TSize, Integer)> ProgressAlong, ProgressAcross;
  } cases[] = {
      {"caption", true, false, sbsNone, 0, 0, 0, 0, [&](Integer cw, TSize, Integer) { return cw + ts / 2; },
       [&](Integer, TSize, Integer) { return ts - 3; }, [&](Integer cw, TSize, Integer) { return cw + ts / 2 + 152; },
       [&](Integer, TSize, Integer) { return std::max(ts - 3, 12 + 2); }},
      {"caption and glyph", true, true, sbsNone, 0, 0, 0, 0,
       [&](Integer cw, TSize d, Integer) { return d.cx + cw + 4; },
       [&](Integer, TSize d, Integer) { return std::max<Integer>(d.cy, ts - 3); },
       [&](Integer cw, TSize d, Integer) { return d.cx + cw + 4 + 152; },
       [&](Integer, TSize d, Integer) {
         // The tallest part decides: the default button that holds the glyph, the text line, or
         // the least height the bar needs.
         return std::max<Integer>({d.cy, ts - 3, 14});
       }},
      {"glyph only", false, true, sbsNone, 0, 0, 0, 0, [&](Integer, TSize d, Integer) { return d.cx; },
       [&](Integer, TSize d, Integer) { return d.cy; }, [&](Integer, TSize d, Integer) { return d.cx + 154; },
       [&](Integer, TSize d, Integer) { return std::max<Integer>(d.cy, 14); }},
      {"neither", false, false, sbsNone, 0, 0, 0, 0, [&](Integer, TSize d, Integer) { return d.cx; },
       [&](Integer, TSize d, Integer) { return d.cy; }, [&](Integer, TSize, Integer) { return 154; },
       [&](Integer, TSize, Integer) { return std::max(ts - 3, 14); }},
      {"lowered, indents -5 and 6", true, false, sbsLowered, -5, 6, 0, 0,
       [&](Integer cw, TSize, Integer o) { return cw + ts / 2 + 6 + 2 * o; },
       [&](Integer, TSize, Integer o) { return ts - 3 + 2 * o; },
       [&](Integer cw, TSize, Integer o) { return cw + ts / 2 + 6 + 2 * o + 152; },
       [&](Integer, TSize, Integer o) { return std::max(ts - 3, 12 + 2) + 2 * o; }},
      {"bump", false, false, sbsBump, 0, 0, 0, 0, [&](Integer, TSize d, Integer o) { return d.cx + 2 * o; },
       [&](Integer, TSize d, Integer o) { return d.cy + 2 * o; },
       [&](Integer, TSize, Integer o) { return 2 * o + 154; },
       [&](Integer, TSize, Integer o) { return std::max(ts - 3, 14) + 2 * o; }},
      {"fixed size", true, true, sbsEtched, 3, 3, 90, 30, [&](Integer, TSize, Integer) { return 90; },
       [&](Integer, TSize, Integer) { return 30; }, [&](Integer, TSize, Integer) { return 90; },
       [&](Integer, TSize, Integer) { return 30; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The progress item is itself a static item, so one loop can set up both through the base
    // class.
    for (TzqBarStatic* item : {Static, static_cast<TzqBarStatic*>(Progress)}) {
      item->SetShowCaption(c.Caption);
      // The items are reused from row to row, so a row without a glyph has to empty the one left
      // before it. A glyph of size 0 by 0 counts as none.
      if (c.Glyph)
        item->SetGlyph(&glyph);
      else
        item->Glyph()->SetSize(0, 0);
      item->SetBorderStyle(c.Border);
      item->SetLeftIndent(c.Left);
      item->SetRightIndent(c.Right);
      item->SetWidth(c.Width);
      item->SetHeight(c.Height);
    }
    // Lets the toolbar lay itself out with the new settings before the controls are fetched and
    // measured.
    Application->ProcessMessages();
    EXPECT_GE(Static->LeftIndent(), 0);
    TzqBarStaticControl* statics = StaticControl();
    TzqBarProgressControl* progress = ProgressControl();
    ASSERT_NE(nullptr, statics);
    ASSERT_NE(nullptr, progress);
    // DrawParams has to be filled before the default button size is read from it. The size and the
    // border width taken from the static control serve for the progress control too, since both
    // have the same settings.
    statics->FillDrawParams(false);
    const TSize d = statics->DrawParams()->DefaultButtonSize;
    const Integer o = statics->BorderOffsets().Left;
    EXPECT_EQ(c.Along(statics->CalcCaptionWidth(), d, o), statics->CalcSizeAlongBar());
    EXPECT_EQ(c.Across(statics->CalcCaptionWidth(), d, o), statics->CalcSizeAcrossBar());
    EXPECT_EQ(c.ProgressAlong(progress->CalcCaptionWidth(), d, o), progress->CalcSizeAlongBar());
    EXPECT_EQ(c.ProgressAcross(progress->CalcCaptionWidth(), d, o), progress->CalcSizeAcrossBar());
    // The toolbar gives the progress item what it measures along the bar.
    EXPECT_EQ(progress->CalcSizeAlongBar(), progress->GetItemBounds().Width());
  }
}

TEST_F(PlacedItems, TheProgressBarIs150PixelsLongUnlessSizedOrClientAligned) {
  TzqBarProgressControl* control = ProgressControl();
  const TRect bounds = control->GetItemBounds();
  TRect bar = control->GetBarRect();
  EXPECT_EQ(150, bar.Width());
  // Two thirds of the inner height, of the item's parity, centred; 2 pixels and the border before the end.
  const Integer inner = bounds.Height() - 2;
  Integer thickness = MulDiv(inner, 2, 3);
  // Equal parity lets the bar be centred without half a pixel left over. At a height of 22 the
  // inner height is 20 and two thirds give 13; 13 - 22 is odd, so the bar becomes 14 and leaves 4
  // on each side.
  if ((thickness - bounds.Height()) % 2) ++thickness;
  EXPECT_EQ(thickness, bar.Height());
  EXPECT_EQ(bounds.Top + (bounds.Height() - thickness) / 2, bar.Top);
  // One pixel for the border and two for the gap that separates the bar from it.
  EXPECT_EQ(bounds.Right - 1 - 2, bar.Right);

  Progress->SetWidth(300);
  Application->ProcessMessages();
  control = ProgressControl();
  bar = control->GetBarRect();
  // With a fixed width the bar is no longer 150 pixels long but takes what the caption, indents
  // and border leave over, less the gap of 2.
  EXPECT_EQ(300 - control->CalcAutoSizeAlongBar() - 2, bar.Width());
  EXPECT_EQ(300, control->GetItemBounds().Width());

  // Width 0 turns automatic sizing back on. Otherwise the 300 would still decide the size and hide
  // the effect of the client alignment.
  Progress->SetWidth(0);
  ToolBar()->SetUseRestSpace(true);
  Progress->SetAlign(iaClient);
  Application->ProcessMessages();
  control = ProgressControl();
  ASSERT_EQ(iaClient, control->EffectiveAlign());
  const TRect client = control->GetItemBounds();
  // Client-aligned, the item takes the rest of the row and its bar the rest of the item.
  EXPECT_GT(client.Width(), control->CalcSizeAlongBar());
  EXPECT_EQ(client.Width() - control->CalcAutoSizeAlongBar() - 2, control->GetBarRect().Width());
  EXPECT_TRUE(SavePicture(TRect{50, 50, 690, 150}, "barext-progress-client.png"));
}

TEST_F(PlacedItems, InAVerticalToolbarTheBarRunsDownward) {
  // The form from SetUp goes first, and its pointer is cleared so that nothing uses it before
  // ShowForm sets up the new one. Static and Progress point into the old form until they are
  // looked up again below.
  delete Form;
  Form = nullptr;
  String text = BarExtFormText();
  // The leading spaces in the second entry keep it from being taken for the end of
  // DockedDockingStyle. Both properties must change, one for the current docking and one for the
  // docked state.
  for (const String from : {u"DockedDockingStyle = dsTop", u"      DockingStyle = dsTop"}) {
    String to = from;
    to.replace(to.find(u"dsTop"), 5, u"dsLeft");
    text.replace(text.find(from), from.size(), to);
  }
  ShowForm(text);
  Form->SetHeight(480);
  Application->ProcessMessages();
  Progress = Find<TzqBarProgressItem>(u"Progress");
  Static = Find<TzqBarStatic>(u"StatusStatic");
  TzqBarProgressControl* control = ProgressControl();
  ASSERT_NE(nullptr, control);
  ASSERT_EQ(ptVert, control->GetPaintType());
  const TRect bounds = control->GetItemBounds();
  EXPECT_EQ(control->CalcSizeAlongBar(), bounds.Height());
  // In a vertical toolbar the roles swap: the size along the bar becomes the height and the size
  // across it the width.
  EXPECT_EQ(control->CalcSizeAlongBar(), control->HeightInParent());
  EXPECT_EQ(control->CalcSizeAcrossBar(), control->WidthInParent());
  const TRect bar = control->GetBarRect();
  EXPECT_EQ(150, bar.Height());
  EXPECT_LT(bar.Width(), bar.Height());
  // The same border of 1 and gap of 2 as in a horizontal toolbar, now measured from the bottom
  // end.
  EXPECT_EQ(bounds.Bottom - 1 - 2, bar.Bottom);
  EXPECT_EQ(bounds.Left + (bounds.Width() - bar.Width()) / 2, bar.Left);
  // The stretch that changes runs down from the top.
  Application->ProcessMessages();
  ValidateRect(ToolBarWindow()->Handle(), nullptr);
  Progress->SetPosition(120);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(ToolBarWindow()->Handle(), rgn, FALSE);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  // Again 80 to 120 of 200 gives pixels 60 to 90, this time counted from the top over the full
  // width of the bar.
  EXPECT_EQ((TRect{bar.Left, bar.Top + 60, bar.Right, bar.Top + 90}), box);
  RedrawWindow(ToolBarWindow()->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
  Application->ProcessMessages();
  EXPECT_TRUE(SavePicture(TRect{50, 50, 250, 550}, "barext-progress-vertical.png"));
}

}  // namespace
