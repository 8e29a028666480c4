/*
 * Opens combo boxes and popup editors on a form through the headless driver and checks sizes,
 * drawing, chosen items, events and stored settings. A combo box's list leaves the keyboard in the
 * editor, so those tests send keys and clicks straight on and look at the list between them. A
 * popup editor's popup takes the focus and by default runs its own message loop, so checks on the
 * open popup are made from an idle handler, or the modal mode is switched off first. Expected
 * sizes are computed from measured rows, items and borders, not from fixed pixel counts. The
 * storage tests write a form, read it into new objects and compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/ScopeGuard.h"
#include "tests/ui/skins/UxThemeFake.h"
#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/NumConv.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

// The helpers are shared with the popup editor's fixture, which derives from this one. Those that
// look into the list or the popup window are called while it is open.
class cxComboBoxTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxDropDownEdit::RegisterUnit, 300, 250); }

  // The new editor gets the focus unless AFocus is false, because Open works through the keyboard.
  // Messages are pumped before the focus is set, so that the window is ready for it, and again
  // after it. All combos are placed at the same spot, so a later one covers an earlier one in the
  // same test.
  TcxComboBox* NewCombo(std::initializer_list<const char16_t*> AItems, Integer AWidth = 150,
                        TcxEditDropDownListStyle AStyle = lsEditList, bool AFocus = true) {
    auto* combo = new TcxComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(10, 10, AWidth, 21);
    combo->Properties()->SetDropDownListStyle(AStyle);
    for (const char16_t* item : AItems) combo->Properties()->Items()->Add(item);
    Application->ProcessMessages();
    if (AFocus) {
      combo->InnerTextEdit()->GetControl()->SetFocus();
      Application->ProcessMessages();
    }
    return combo;
  }
  // A count of 20 adds "Item 0" to "Item 19", so index and text agree.
  static void AddNumbered(TcxComboBox* ACombo, Integer ACount) {
    for (Integer i = 0; i < ACount; ++i) ACombo->Properties()->Items()->Add(u"Item " + IntToStr(i));
  }
  // F4 goes to whatever has the focus, so the combo must have it already. A failed assertion here
  // leaves this helper but not the calling test.
  void Open(TcxComboBox* ACombo) {
    Key(VK_F4);
    ASSERT_TRUE(ACombo->DroppedDown());
  }
  static TcxCustomEditListBox* List(TcxComboBox* ACombo) { return ACombo->LookupData()->ActiveControl(); }
  // The first row stands for all, so this suits lists whose rows share one height.
  static Integer RowHeight(TcxComboBox* ACombo) { return List(ACombo)->GetItemHeight(0); }
  // The frame's share of the popup's width and height.
  static TSize Frame(TcxCustomDropDownEdit* AEdit) {
    // The rectangle holds the widths of the four borders and not two corners, which is why left
    // and right are added. Borders of 1 pixel would give a frame of 2 by 2.
    const TRect extent = AEdit->PopupWindow()->ViewInfo()->GetClientExtent();
    return TSize{extent.Left + extent.Right, extent.Top + extent.Bottom};
  }
  // An empty list gives 0. The result is the text's share of the width, without the margin, scroll
  // bar and frame that the tests add to it.
  static Integer WidestItem(TcxComboBox* ACombo) {
    Integer widest = 0;
    for (Integer i = 0; i < ACombo->Properties()->Items()->Count(); ++i)
      widest = std::max(widest, List(ACombo)->GetItemWidth(i));
    return widest;
  }
  // The centre of a list row on the screen.
  static TPoint RowPoint(TcxComboBox* ACombo, Integer ARow) {
    TcxCustomEditListBox* list = List(ACombo);
    // The point lies 10 pixels in from the row's left edge and halfway down. A row from 32 to 48
    // gives a y of 40, which is then turned from list to screen coordinates.
    const TRect r = list->ItemRect(ARow);
    return list->ClientToScreen(TPoint{r.Left + 10, (r.Top + r.Bottom) / 2});
  }
  // Twelve pixels in from the left keeps the point on the text, away from the drop-down button at
  // the right end.
  static TPoint TextPoint(TcxCustomEdit* AEdit) { return AEdit->ClientToScreen(TPoint{12, AEdit->Height() / 2}); }
  void ClickAt(const TPoint& P) {
    Drv->Click(P.X, P.Y);
    Application->ProcessMessages();
  }
};

TEST_F(cxComboBoxTest, TheSettingsMapTheListStyleAndKeepTheirRows) {
  TcxComboBoxProperties p;
  EXPECT_EQ(lsEditList, p.DropDownListStyle());
  EXPECT_EQ(8, p.DropDownRows());
  EXPECT_TRUE(p.DropDownAutoWidth());
  const struct {
    TcxEditDropDownListStyle Style;
    TcxEditEditingStyle Editing;
    bool ListOnly;
  } styles[] = {{lsEditFixedList, esEditList, false}, {lsEditList, esEdit, false}, {lsFixedList, esFixedList, true}};
  for (const auto& s : styles) {
    // Each round overwrites the style of the one before, so the settings leave the loop as
    // lsFixedList, which is what the copy below is expected to hold.
    p.SetDropDownListStyle(s.Style);
    EXPECT_EQ(s.Editing, p.GetEditingStyle());
    EXPECT_EQ(s.ListOnly, p.IsListOnly());
  }
  // Zero and negative row counts are ignored and do not become a limit: the default of 8 stays in
  // force.
  p.SetDropDownRows(0);
  p.SetDropDownRows(-3);
  EXPECT_EQ(8, p.DropDownRows());
  p.SetDropDownRows(25);
  EXPECT_EQ(25, p.GetDropDownRowCount());
  // A negative width, unlike a negative row count, may not leave anything but 0 behind.
  p.SetDropDownWidth(-4);
  EXPECT_EQ(0, p.DropDownWidth());
  p.Items()->Add(u"One");
  p.SetRevertable(true);
  p.SetItemHeight(17);
  TcxComboBoxProperties copy;
  copy.Assign(&p);
  EXPECT_EQ(lsFixedList, copy.DropDownListStyle());
  EXPECT_EQ(25, copy.DropDownRows());
  EXPECT_EQ(17, copy.ItemHeight());
  EXPECT_TRUE(copy.Revertable());
  EXPECT_EQ(String(u"One"), copy.Items()->Strings(0));
  EXPECT_EQ(TcxComboBox::StaticClass(), copy.GetContainerClass().Class);
  // Only the free-text style has its text checked for spelling.
  TcxComboBox* combo = NewCombo({u"One"}, 150, lsEditList, false);
  EXPECT_TRUE(combo->CanSpellCheckText());
  // The style is changed on the living editor, so the spelling check must follow the present
  // setting and not the one it was created with.
  combo->Properties()->SetDropDownListStyle(lsEditFixedList);
  EXPECT_FALSE(combo->CanSpellCheckText());

  // The unit's start registers both editors and the combo box's filter editor.
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(TcxComboBoxProperties::StaticClass(), registry->FindByClassName(u"TcxComboBoxProperties"));
  EXPECT_EQ(TcxPopupEditProperties::StaticClass(), registry->FindByClassName(u"TcxPopupEditProperties"));
  EXPECT_EQ(TcxFilterComboBoxHelper::Class(),
            cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxComboBoxProperties::StaticClass()));
  TcxComboBoxProperties filter;
  // The filter's settings start with values opposite to the expected ones, so the checks below
  // pass only if the helper really changes them.
  filter.SetDropDownListStyle(lsFixedList);
  filter.SetRevertable(true);
  TcxFilterComboBoxHelper::Class()->InitializeProperties(&filter, &p, true);
  EXPECT_EQ(lsEditList, filter.DropDownListStyle());
  EXPECT_FALSE(filter.Revertable());
  EXPECT_FALSE(filter.ImmediateDropDownWhenKeyPressed());
}

TEST_F(cxComboBoxTest, TheListShowsItsRowsUpToDropDownRowsAndAScrollBarBeyond) {
  TcxComboBox* small = NewCombo({u"Small", u"Medium", u"Large"});
  Open(small);
  const Integer row = RowHeight(small);
  const TSize frame = Frame(small);
  // Three items are fewer than the 8 rows allowed, so the popup is three rows high plus its frame,
  // and no scroll bar is needed.
  EXPECT_EQ(3 * row + frame.cy, small->PopupWindow()->Height());
  EXPECT_EQ(3 * row, List(small)->Height());
  EXPECT_FALSE(GetWindowLong(List(small)->Handle(), GWL_STYLE) & WS_VSCROLL);
  // The short texts need less than the editor's 150 pixels, so the editor's width decides.
  EXPECT_EQ(small->GetPopupOwnerBounds().Width(), small->PopupWindow()->Width());
  Key(VK_ESCAPE);

  // At 40 pixels the editor is narrower than its items, so now the widest item decides the popup's
  // width.
  TcxComboBox* many = NewCombo({}, 40);
  AddNumbered(many, 20);
  Open(many);
  // Of 20 items 8 show, the default row count. Row height and frame are those measured on the
  // first list, which has the same settings.
  EXPECT_EQ(8 * row + frame.cy, many->PopupWindow()->Height());
  EXPECT_TRUE(GetWindowLong(List(many)->Handle(), GWL_STYLE) & WS_VSCROLL);
  const Integer bar = cxScrollBar::GetSystemScrollBarSize().cx;
  // The width is the sum of the widest text, a margin of 4, the scroll bar and the frame. Without
  // the bar's share, the bar would cover the ends of the texts.
  EXPECT_EQ(WidestItem(many) + 4 + bar + frame.cx, many->PopupWindow()->Width());
  Key(VK_ESCAPE);
}

// The wheel over the open list scrolls it by the system's wheel lines and
// leaves the editor's item alone.
TEST_F(cxComboBoxTest, TheWheelScrollsTheOpenListByTheWheelLines) {
  TcxComboBox* combo = NewCombo({});
  AddNumbered(combo, 20);
  // With the first item chosen the list opens at its top, so the position after the wheel can be
  // compared with 0.
  combo->SetItemIndex(0);
  Open(combo);
  TcxCustomEditListBox* list = List(combo);
  ASSERT_EQ(0, list->TopIndex());
  // The keyboard focus is in the editor, so the pointer has to stand over the list for the wheel
  // to act there.
  const TPoint over = RowPoint(combo, 2);
  Drv->MoveMouse(over.X, over.Y);
  Application->ProcessMessages();
  // One notch towards the user is -120. At three lines for a notch the top row moves from 0 to 3,
  // and the opposite notch takes it back to 0.
  Drv->Wheel(-120);
  Application->ProcessMessages();
  EXPECT_EQ(3, list->TopIndex());
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(0, combo->ItemIndex());
  Drv->Wheel(120);
  Application->ProcessMessages();
  EXPECT_EQ(0, list->TopIndex());
  Key(VK_ESCAPE);
}

// The open list draws as focused while the keyboard stays in the editor:
// a fixed list marks its selected row with a focus rectangle, a list whose
// text is typed does not.
TEST_F(cxComboBoxTest, OnlyAFixedListMarksItsSelectedRowWithAFocusRectangle) {
  for (const TcxEditDropDownListStyle style : {lsFixedList, lsEditList}) {
    SCOPED_TRACE(style);
    TcxComboBox* combo = NewCombo({u"Small", u"Medium", u"Large"}, 150, style);
    combo->SetItemIndex(1);
    Open(combo);
    TcxCustomEditListBox* list = List(combo);
    ASSERT_EQ(1, list->ItemIndex());
    // A repaint brings the list's present state into the surface before its pixels are read.
    list->Repaint();
    Application->ProcessMessages();
    EXPECT_TRUE(combo->Focused()) << "the keyboard stays in the editor";
    EXPECT_NE(list->Handle(), GetFocus());
    // Pixels along the selected row's top edge that are not the highlight.
    const Cardinal c = Cardinal(ColorToRGB(clHighlight));
    // A TColor keeps red in its lowest byte, while the surface keeps blue there, so the outer
    // bytes change places: 0xD77800 becomes 0x0078D7.
    const Cardinal highlight = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(combo->PopupWindow()->Handle());
    ASSERT_NE(nullptr, surface);
    const TRect row = list->ItemRect(1);
    // The surface belongs to the popup window, not to the list inside it, so the row goes to
    // screen coordinates first and the surface's own origin is subtracted in the loop.
    const TPoint origin = list->ClientToScreen(TPoint{row.Left, row.Top});
    Integer marked = 0;
    for (Integer x = 0; x < row.Right - row.Left; ++x) {
      const size_t sx = size_t(origin.X + x - surface->Rect.Left), sy = size_t(origin.Y - surface->Rect.Top);
      // The mask drops the top byte, which is no part of the colour. A pixel that differs from the
      // highlight is counted as part of the focus rectangle.
      if ((surface->Pixels[sy * size_t(surface->Rect.Width()) + sx] & 0xFFFFFF) != highlight) ++marked;
    }
    if (style == lsFixedList) {
      // A focus rectangle is a dotted line, so about half the pixels of the edge differ from the
      // highlight. A quarter as the limit leaves room for the corners and the start of the
      // pattern.
      EXPECT_GT(marked, (row.Right - row.Left) / 4);
      EXPECT_TRUE(Drv->SaveToPng(combo->PopupWindow()->Handle(), "combo-fixed-list-focus.png"));
    } else {
      EXPECT_EQ(0, marked);
    }
    Key(VK_ESCAPE);
    // The first combo is removed so that the next round's editor does not lie on top of it.
    delete combo;
  }
}

TEST_F(cxComboBoxTest, ItemHeightAndOnMeasureItemSizeTheRows) {
  TcxComboBox* combo = NewCombo({u"a", u"b", u"c"});
  // Three rows of 20 pixels make the 60 expected for the list.
  combo->Properties()->SetItemHeight(20);
  Open(combo);
  EXPECT_EQ(60, List(combo)->Height());
  Key(VK_ESCAPE);
  // The handler changes the middle row alone. The others keep the height they arrive with, so the
  // list is 20 + 35 + 20 = 75 high.
  combo->Properties()->SetOnMeasureItem([](TWinControl*, Integer AIndex, Integer& AHeight) {
    if (AIndex == 1) AHeight = 35;
  });
  // The list was closed before the handler was set and is opened anew, so that its rows are
  // measured again.
  Open(combo);
  EXPECT_EQ(75, List(combo)->Height());
  EXPECT_EQ(35, List(combo)->ItemRect(1).Height());
  Key(VK_ESCAPE);
}

TEST_F(cxComboBoxTest, AnAutoWidthListIsAsWideAsTheWidestItemPlusFourAndNeverNarrowerThanTheEditor) {
  // The editor is 60 pixels wide and one item is longer than that. Three rows fit without a scroll
  // bar, so the sum below has no share for one.
  TcxComboBox* combo = NewCombo({u"a", u"A much longer item than the others", u"b"}, 60);
  Open(combo);
  EXPECT_EQ(WidestItem(combo) + 4 + Frame(combo).cx, combo->PopupWindow()->Width());
  EXPECT_GT(combo->PopupWindow()->Width(), combo->GetPopupOwnerBounds().Width());
  Key(VK_ESCAPE);

  // With the automatic width off and no width given, the popup falls back to the editor's width
  // even though an item is cut.
  combo->Properties()->SetDropDownAutoWidth(false);
  Open(combo);
  EXPECT_EQ(combo->GetPopupOwnerBounds().Width(), combo->PopupWindow()->Width());
  Key(VK_ESCAPE);
  combo->Properties()->SetDropDownWidth(90);
  Open(combo);
  // A width that is given counts for the whole popup window, so no frame is added to the 90.
  EXPECT_EQ(90, combo->PopupWindow()->Width());
  Key(VK_ESCAPE);
}

TEST_F(cxComboBoxTest, TheListSnapsAUserSizeToWholeRows) {
  TcxComboBox* combo = NewCombo({}, 150);
  AddNumbered(combo, 20);
  // A sizeable list always has the band with the grip.
  combo->Properties()->SetDropDownSizeable(true);
  Open(combo);
  EXPECT_TRUE(combo->PopupWindow()->SysPanelStyle());
  // The grip the user drags lies in this band, so the band must have a height as soon as the list
  // can be sized.
  EXPECT_GT(combo->PopupWindow()->ViewInfo()->SysPanelHeight, 0);
  const TPoint origin = combo->ClientToScreen(TPoint{0, 0});
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 170, origin.Y + 200},
                                      {Form->Handle(), combo->PopupWindow()->Handle()}, "combo-box-sizeable.png"));
  auto* data = combo->ComboLookupData();
  const Integer row = RowHeight(combo), width = List(combo)->Width(), height = List(combo)->Height();
  // Growing by less than a row keeps the rows that fit; shrinking keeps the cut row.
  const struct {
    // With rows of 16 the list starts at 8 * 16 = 128. A request for 136 stays at 128 and 145
    // gives 144, both rounded down; a request for 120 stays at 128 and 111 gives 112, both rounded
    // up.
    Integer Requested, Expected;
  } cases[] = {{height + row / 2, height},
               {height + row + 1, height + row},
               {height - row / 2, height},
               {height - row - 1, height - row}};
  for (const auto& c : cases) {
    // The call changes the size it is given, so each case starts from a new one. A request that is
    // adjusted is still accepted: the result is true in all the cases.
    TSize size{width, c.Requested};
    EXPECT_TRUE(data->CanResizeVisualArea(size));
    EXPECT_EQ(c.Expected, size.cy) << c.Requested;
  }
  Key(VK_ESCAPE);
}

TEST_F(cxComboBoxTest, ASizedListKeepsRoomForEachScrollBarItShows) {
  TcxComboBox* combo = NewCombo({u"a", u"A much longer item than the others", u"b"}, 60);
  combo->Properties()->SetDropDownSizeable(true);
  Open(combo);
  auto* data = combo->ComboLookupData();
  const Integer bar = cxScrollBar::GetSystemScrollBarSize().cx;
  const Integer rows = List(combo)->Height();
  // Every row fits, so only the horizontal bar of a narrow list shows; two
  // rows of a narrow list show both bars.
  const struct { Integer Height, MinWidth; } cases[] = {{rows + 200, bar}, {RowHeight(combo) * 2, 2 * bar}};
  for (const auto& c : cases) {
    // A width of 2 is below both minimums, so the size comes back as the minimum itself. With bars
    // of 17 pixels that is 17 where one bar shows and 34 where two do.
    TSize size{2, c.Height};
    EXPECT_TRUE(data->CanResizeVisualArea(size));
    EXPECT_EQ(c.MinWidth, size.cx) << c.Height;
  }
  Key(VK_ESCAPE);
}

TEST_F(cxComboBoxTest, OnDrawItemDrawsTheRowsAndOnAFixedListOnlyTheValuesThatAreItems) {
  TcxComboBox* combo = NewCombo({u"Red", u"Green", u"Blue"}, 150, lsFixedList);
  // The event serves both the text area and the list's rows, so the state is kept with each call
  // to tell the two apart.
  struct TDrawn {
    TcxCustomComboBox* Control;
    Integer Index;
    bool EditText;
  };
  std::vector<TDrawn> drawn;
  combo->Properties()->SetOnDrawItem(
      [&](TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
        drawn.push_back({AControl, AIndex, AState.Contains(odComboBoxEdit)});
        ACanvas->FillRect(ARect, AIndex == 0 ? clRed : AIndex == 1 ? clGreen : clBlue);
      });
  combo->SetItemIndex(1);
  combo->Repaint();
  Application->ProcessMessages();
  // How often the editor paints is left open. What counts is that it painted, and that the last
  // call was for the chosen item in the text area.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(1, drawn.back().Index);
  EXPECT_TRUE(drawn.back().EditText);
  EXPECT_EQ(combo, drawn.back().Control);

  drawn.clear();
  Open(combo);
  List(combo)->Repaint();
  // Opening the list may also repaint the editor's text, so calls for the text area are left out
  // before the rows are ticked off. A row may be drawn more than once.
  bool rows[3] = {false, false, false};
  for (const TDrawn& d : drawn)
    if (!d.EditText && d.Index >= 0 && d.Index < 3) rows[d.Index] = true;
  EXPECT_TRUE(rows[0] && rows[1] && rows[2]);
  Key(VK_ESCAPE);

  // A cell without an editor: a value that is an item goes to the event, any other is plain text.
  std::unique_ptr<TcxCustomEditViewData> viewData(
      combo->Properties()->CreateViewData(static_cast<TcxCustomEditStyle*>(combo->Style()), true));
  // There is no editor behind this view info. The value must be put in first, then the layout
  // calculated, and only then can it be painted.
  TcxCustomComboBoxViewInfo viewInfo;
  TcxCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  const struct {
    const char16_t* Value;
    Integer Index;
  } cells[] = {{u"Blue", 2}, {u"Purple", -1}};
  for (const auto& c : cells) {
    viewData->EditValueToDrawValue(canvas, Variant(String(c.Value)), &viewInfo);
    viewData->Calculate(canvas, TRect{0, 0, 100, 20}, false, &viewInfo);
    // The text is looked up among the items: "Blue" is item 2, while "Purple" is none and gives
    // -1, which also switches the owner drawing off.
    EXPECT_EQ(c.Index, viewInfo.ItemIndex) << int(c.Index);
    EXPECT_EQ(c.Index != -1, viewInfo.IsOwnerDrawing);
  }
  drawn.clear();
  // The loop ended on "Purple", so the view info has to be given an item again before the painting
  // is checked.
  viewData->EditValueToDrawValue(canvas, Variant(String(u"Blue")), &viewInfo);
  viewData->Calculate(canvas, TRect{0, 0, 100, 20}, false, &viewInfo);
  viewInfo.Paint(canvas);
  ASSERT_EQ(1u, drawn.size());
  // A cell has no editor to name, so a drawing handler has to expect a null control.
  EXPECT_EQ(nullptr, drawn[0].Control);
  EXPECT_EQ(2, drawn[0].Index);
}

TEST_F(cxComboBoxTest, ARevertableDoubleClickStepsToTheNextItemAndWraps) {
  TcxComboBox* combo = NewCombo({u"One", u"Two", u"Three"}, 150, lsEditFixedList);
  combo->Properties()->SetRevertable(true);
  // Starting from the last of three items, the next step has to wrap round to 0.
  combo->SetItemIndex(2);
  Integer changes = 0;
  combo->Properties()->SetOnEditValueChanged([&](TObject*) { ++changes; });
  const TPoint p = TextPoint(combo);
  // Two clicks on one point in quick succession make the double click. It fires one change and
  // must not leave the list open.
  ClickAt(p);
  ClickAt(p);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(0, combo->ItemIndex());
  EXPECT_EQ(String(u"One"), combo->Text());
  EXPECT_EQ(1, changes);
  ClickAt(p);
  ClickAt(p);
  EXPECT_EQ(1, combo->ItemIndex());

  // With the setting off, the same double click leaves the item at 1 instead of stepping on to 2.
  combo->Properties()->SetRevertable(false);
  ClickAt(p);
  ClickAt(p);
  EXPECT_EQ(1, combo->ItemIndex());
}

TEST_F(cxComboBoxTest, APressOnTheEditorDraggedIntoTheListPicksTheRowItIsReleasedOn) {
  TcxComboBox* combo = NewCombo({u"North", u"East", u"South", u"West"});
  const TPoint button = combo->ClientToScreen(TPoint{combo->Width() - 6, combo->Height() / 2});
  Drv->MoveMouse(button.X, button.Y);
  // The press alone opens the list, and the mouse button stays down until the pointer is over the
  // row.
  Drv->PressButton();
  Application->ProcessMessages();
  ASSERT_TRUE(combo->DroppedDown());
  const TPoint row = RowPoint(combo, 2);
  // The pointer arrives three pixels above the middle of the row and then moves down to it, so the
  // list also sees a move that happens inside it.
  Drv->MoveMouse(row.X, row.Y - 3);
  Application->ProcessMessages();
  Drv->MoveMouse(row.X, row.Y);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(2, combo->ItemIndex());
  EXPECT_EQ(String(u"South"), combo->Text());
}

TEST_F(cxComboBoxTest, AFixedListOpensOnAClickOnItsTextAndAClickOnARowChoosesItOnce) {
  // The combo starts without the focus, so the click on its text has to open the list unaided.
  TcxComboBox* combo = NewCombo({u"MP4", u"AVI", u"MKV", u"WMV"}, 150, lsFixedList, false);
  // The first value is set before the handlers are attached, so it is not counted among the
  // changes or clicks.
  combo->SetEditValue(Variant(String(u"MP4")));
  std::vector<String> changes;
  Integer clicks = 0;
  combo->Properties()->SetOnEditValueChanged([&](TObject*) { changes.push_back(VarToStr(combo->EditValue())); });
  combo->SetOnClick([&](TObject*) { ++clicks; });
  ClickAt(TextPoint(combo));
  ASSERT_TRUE(combo->DroppedDown());
  // The list opens on the row of the present value and not without a selection.
  EXPECT_EQ(0, List(combo)->ItemIndex());
  const TPoint origin = combo->ClientToScreen(TPoint{0, 0});
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 170, origin.Y + 100},
                                      {Form->Handle(), combo->PopupWindow()->Handle()}, "combo-box-open.png"));
  ClickAt(RowPoint(combo, 2));
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(String(u"MKV"), combo->Text());
  EXPECT_EQ((std::vector<String>{u"MKV"}), changes);
  EXPECT_EQ(1, clicks);
  // A click that is no change does not fire again.
  ClickAt(TextPoint(combo));
  ASSERT_TRUE(combo->DroppedDown());
  ClickAt(RowPoint(combo, 2));
  EXPECT_EQ(1u, changes.size());
  EXPECT_EQ(1, clicks);
}

TEST_F(cxComboBoxTest, KeysStepThroughTheListAndEnterOrEscapeDecide) {
  TcxComboBox* combo = NewCombo({u"Low", u"Normal", u"High"}, 150, lsFixedList);
  combo->SetItemIndex(0);
  Open(combo);
  // Stepping moves the list's row and SelectedItem from 0 to 2, but ItemIndex stays at 0: the
  // choice is provisional until Return takes it or Escape drops it.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(2, List(combo)->ItemIndex());
  EXPECT_EQ(2, combo->SelectedItem());
  EXPECT_EQ(0, combo->ItemIndex());
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(String(u"Low"), combo->Text());
  Open(combo);
  EXPECT_EQ(0, List(combo)->ItemIndex());
  // After the Escape the list began at row 0 again, so one step down reaches "Normal", which
  // Return makes the value.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(String(u"Normal"), combo->Text());
  // Typing on a fixed list jumps to the item it begins.
  Type(u"h");
  EXPECT_EQ(String(u"High"), combo->Text());
}

TEST_F(cxComboBoxTest, InPlaceTheActivatingClickLeavesTheListClosedAndTheNextOneOpensIt) {
  TcxInplaceEditList list(Form);
  TcxComboBoxProperties properties;
  properties.SetDropDownListStyle(lsFixedList);
  for (const char16_t* item : {u"Low", u"Normal", u"High"}) properties.Items()->Add(item);
  std::vector<String> changes;
  properties.SetOnEditValueChanged(
      [&](TObject* Sender) { changes.push_back(VarToStr(static_cast<TcxComboBox*>(Sender)->EditValue())); });
  // The editor comes from the list of in-place editors, chosen by its settings, so the test does
  // not delete it.
  auto* edit = dynamic_cast<TcxComboBox*>(list.GetEdit(&properties));
  ASSERT_NE(nullptr, edit);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 120, 20);
  edit->SetEditValue(Variant(String(u"Low")));
  TcxCustomEditData* data = nullptr;
  // The editor covers 10 to 130 across and 60 to 80 down, so the point (20, 70) of the form lies
  // inside it.
  edit->ActivateByMouse({ssLeft}, 20, 70, data);
  // Activation hands its data back through the reference, and the caller has to free it.
  std::unique_ptr<TcxCustomEditData> owned(data);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  // Whatever activation may have reported is dropped, so that the list below holds the changes of
  // the choice alone.
  changes.clear();
  ClickAt(edit->ClientToScreen(TPoint{20, 10}));
  ASSERT_TRUE(edit->DroppedDown());
  ClickAt(RowPoint(edit, 2));
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(String(u"High"), VarToStr(edit->EditValue()));
  EXPECT_EQ((std::vector<String>{u"High"}), changes);
  edit->Deactivate();
  // The editor leaves the form before the local list and settings are destroyed. They go in
  // reverse order of declaration, the settings first.
  edit->SetParent(nullptr);
}

TEST_F(cxComboBoxTest, InPlaceATypedCharacterActivatesOpensTheListAndFindsItsItem) {
  TcxInplaceEditList list(Form);
  TcxComboBoxProperties properties;
  properties.SetDropDownListStyle(lsFixedList);
  for (const char16_t* item : {u"Low", u"Normal", u"High"}) properties.Items()->Add(item);
  auto* edit = dynamic_cast<TcxComboBox*>(list.GetEdit(&properties));
  ASSERT_NE(nullptr, edit);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 120, 20);
  edit->SetEditValue(Variant(String(u"Low")));
  TcxCustomEditData* data = nullptr;
  // The one character does three things: it activates the editor, opens the list and is looked up
  // as the start of an item, here "High" at index 2.
  edit->ActivateByKey(u'h', data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_EQ(String(u"High"), edit->Text());
  EXPECT_EQ(2, List(edit)->ItemIndex());
  // The list goes on from the item found, so one step up leads from 2 to 1, and Return then takes
  // "Normal".
  Key(VK_UP);
  EXPECT_EQ(1, List(edit)->ItemIndex());
  Key(VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(String(u"Normal"), VarToStr(edit->EditValue()));
  edit->Deactivate();
  edit->SetParent(nullptr);
}

TEST_F(cxComboBoxTest, TypingBringsTheListAlongAndAChangedItemClicksOnce) {
  TcxComboBox* combo = NewCombo({u"Red", u"Green", u"Blue"});
  Integer clicks = 0;
  combo->SetOnClick([&](TObject*) { ++clicks; });
  const struct {
    const char16_t* Typed;  // typed keys, or a text put into the inner edit
    bool Keys;
    const char16_t* Text;
    // Clicks is the running total and not the number for one step, since the steps work on the
    // same combo and build on one another.
    Integer Item, Clicks;
  } steps[] = {
      {u"G", true, u"Green", 1, 1},
      {u"r", true, u"Green", 1, 1},       // the same item: no further click
      {u"GREEN", false, u"GREEN", 1, 1},  // only the case differs: the list stays
      {u"Blue", false, u"Blue", 2, 2},
  };
  for (const auto& step : steps) {
    // Typed keys go through the keyboard and are completed from the list: "G" becomes "Green", and
    // "r" types on into that. The other texts are put in whole, so "GREEN" keeps its case though
    // it still matches item 1.
    if (step.Keys)
      Type(step.Typed);
    else
      combo->InnerTextEdit()->SetEditValue(Variant(String(step.Typed)));
    EXPECT_EQ(String(step.Text), combo->Text()) << StringToUTF8(step.Typed);
    EXPECT_EQ(step.Item, combo->ItemIndex()) << StringToUTF8(step.Typed);
    EXPECT_EQ(step.Clicks, clicks) << StringToUTF8(step.Typed);
  }
}

TEST_F(cxComboBoxTest, TheSettingsOfAStoredComboBoxComeBack) {
  // As a form's description holds it.
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Settings");
  auto* written = new TcxComboBox(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"VideoSize");
  written->Properties()->SetDropDownListStyle(lsFixedList);
  // The row count must differ from the default of 8, since a default is not written and would be
  // right after reading in any case.
  written->Properties()->SetDropDownRows(18);
  written->Properties()->SetDropDownSizeable(true);
  written->Properties()->Items()->Add(u"320x240");
  written->Properties()->Items()->Add(u"640x480");
  // The written form is given away here, so the checks are made on the copy that was read and the
  // pointer written is used no more.
  auto readForm = cxPublished::ReadBack(std::move(writeForm));
  auto* read = dynamic_cast<TcxComboBox*>(readForm->FindComponent(u"VideoSize"));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(lsFixedList, read->Properties()->DropDownListStyle());
  EXPECT_EQ(18, read->Properties()->DropDownRows());
  EXPECT_TRUE(read->Properties()->DropDownSizeable());
  ASSERT_EQ(2, read->Properties()->Items()->Count());
  EXPECT_EQ(String(u"640x480"), read->Properties()->Items()->Strings(1));
}

TEST_F(cxComboBoxTest, AnEmptyListNeverOpens) {
  TcxComboBox* combo = NewCombo({});
  Integer finalized = 0;
  combo->Properties()->SetOnFinalizePopup([&](TObject*) { ++finalized; });
  // The key is sent directly because Open would insist that the list drops down. The attempt still
  // ends with one finalize event, so a handler that cleans up is called even when nothing was
  // shown.
  Key(VK_F4);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(1, finalized);
}

// ---- the popup editor ----

class cxPopupEditTest : public cxComboBoxTest {
 protected:
  // AControl is borrowed for the popup and need not have a parent. The focus goes to the inner
  // control last, so that F4 reaches the new editor.
  TcxPopupEdit* NewPopupEdit(TControl* AControl) {
    auto* edit = new TcxPopupEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    edit->Properties()->SetPopupControl(AControl);
    Application->ProcessMessages();
    edit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
    return edit;
  }
  // The popup takes the focus and runs its own message loop: AInside runs
  // there, once the popup is idle, and closes it.
  void WhileOpen(TcxPopupEdit* AEdit, const std::function<void()>& AInside) {
    // The idle handler can be called again while the popup is closing, so the flag lets AInside
    // run once.
    bool done = false;
    Drv->SetIdleHandler([&] {
      if (done || !AEdit->DroppedDown()) return false;
      done = true;
      AInside();
      return true;
    });
    // This call returns after the popup has closed, so AInside has to close it or the test hangs.
    // If the popup does not open, AInside does not run, which is why the tests keep a flag that it
    // was reached.
    Key(VK_F4);
    // The handler refers to locals of this call and has to be taken away before they end.
    Drv->SetIdleHandler(nullptr);
  }
};

TEST_F(cxPopupEditTest, TheSettingsStartSizeableAndForgetAFreedControl) {
  TcxPopupEditProperties p;
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_EQ(200, p.PopupHeight());
  EXPECT_EQ(100, p.PopupMinHeight());
  EXPECT_EQ(100, p.PopupMinWidth());
  EXPECT_EQ(250, p.PopupWidth());
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_TRUE(p.ImmediateDropDownWhenActivated());
  EXPECT_TRUE(p.PopupCapturesFocus());
  EXPECT_FALSE(p.HasPopupLookupList());
  auto* panel = new TPanel(Form);
  p.SetPopupControl(panel);
  TcxPopupEditProperties copy;
  copy.Assign(&p);
  EXPECT_EQ(panel, copy.PopupControl());
  // The copy took over the same control, so both settings must learn of its end. Otherwise one of
  // them would keep a pointer to freed memory.
  delete panel;
  EXPECT_EQ(nullptr, p.PopupControl());
  EXPECT_EQ(nullptr, copy.PopupControl());
}

TEST_F(cxPopupEditTest, AControlThatWouldHoldTheEditorIsRefused) {
  auto* holder = new TPanel(Form);
  holder->SetParent(Form);
  holder->SetBounds(0, 0, 200, 60);
  auto* edit = new TcxPopupEdit(Form);
  edit->SetParent(holder);
  edit->SetBounds(10, 10, 150, 21);
  Application->ProcessMessages();
  // The three cases are the editor's parent, the form that holds that parent, and the editor
  // itself. Moving one of these into the popup would put the editor inside its own popup.
  for (TControl* control : std::vector<TControl*>{holder, Form, edit}) {
    // Assigning such a control is accepted; the error comes when the popup is to open, and it must
    // leave the editor closed and usable for the next round.
    edit->Properties()->SetPopupControl(control);
    try {
      edit->SetDroppedDown(true);
      ADD_FAILURE() << "no error";
    } catch (const EcxEditError& e) {
      EXPECT_EQ(String(u"Circular referencing is not allowed"), e.Message());
    }
    Application->ProcessMessages();
    EXPECT_FALSE(edit->DroppedDown());
  }
  edit->Properties()->SetPopupControl(nullptr);
}

TEST_F(cxPopupEditTest, InPlaceThePopupOpensAsTheEditorIsActivated) {
  TcxInplaceEditList list(Form);
  auto* panel = new TPanel(Form);
  panel->SetBounds(0, 0, 120, 110);
  panel->SetVisible(false);
  TcxPopupEditProperties properties;
  properties.SetPopupControl(panel);
  auto* edit = dynamic_cast<TcxPopupEdit*>(list.GetEdit(&properties));
  ASSERT_NE(nullptr, edit);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 120, 20);
  bool opened = false;
  // The handler is in place before the editor is activated, because activation opens the popup and
  // its loop holds the test until the popup closes.
  Drv->SetIdleHandler([&] {
    if (opened || !edit->DroppedDown()) return false;
    opened = true;
    // While shown, the panel is a child of the popup window. Closing has to hide it again, which
    // is checked after the loop.
    EXPECT_EQ(edit->PopupWindow(), panel->Parent());
    edit->CloseUp(crCancel);
    return true;
  });
  TcxCustomEditData* data = nullptr;
  edit->Activate(data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  Application->ProcessMessages();
  Drv->SetIdleHandler(nullptr);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_FALSE(panel->Visible());
  edit->Deactivate();
  edit->SetParent(nullptr);
}

// The popup editor's text shows no hint while its popup is open, as any
// drop-down editor's.
TEST_F(cxPopupEditTest, NoHintOverTheTextOfAnOpenPopupEdit) {
  auto* panel = new TPanel(Form);
  panel->SetBounds(20, 120, 140, 120);
  panel->SetVisible(false);
  TcxPopupEdit* edit = NewPopupEdit(panel);
  THintInfo info;
  info.CursorPos = TPoint{10, 5};
  // The hint message carries the address of the info record, so the record has to live as long as
  // the calls that use it.
  const LPARAM hint = reinterpret_cast<LPARAM>(&info);
  TWinControl* inner = edit->InnerTextEdit()->GetControl();
  // An answer of 0 lets the hint appear, while 1, expected with the popup open, holds it back.
  EXPECT_EQ(0, inner->Perform(CM_HINTSHOW, 0, hint));
  bool shown = false;
  WhileOpen(edit, [&] {
    shown = true;
    EXPECT_EQ(1, inner->Perform(CM_HINTSHOW, 0, hint));
    edit->ClosePopupLater(crCancel);
  });
  EXPECT_TRUE(shown);
}

TEST_F(cxPopupEditTest, AFormLosesItsBorderWhileShownAndGetsItBack) {
  auto* popupForm = new TForm(Form);
  // A position of (400, 300) and a size of 180 by 120 make the rectangle 400, 300, 580, 420 that
  // must be restored at the end.
  popupForm->SetBounds(400, 300, 180, 120);
  ASSERT_EQ(bsSizeable, popupForm->BorderStyle());
  TcxPopupEdit* edit = NewPopupEdit(popupForm);
  bool shown = false;
  WhileOpen(edit, [&] {
    shown = true;
    // The border has to go because the form becomes a child that fills the popup window, which has
    // a border of its own.
    EXPECT_EQ(bsNone, popupForm->BorderStyle());
    EXPECT_EQ(edit->PopupWindow(), popupForm->Parent());
    EXPECT_TRUE(popupForm->Visible());
    // The popup is closed at once, inside its own loop; other tests use ClosePopupLater here.
    edit->CloseUp(crCancel);
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(bsSizeable, popupForm->BorderStyle());
  EXPECT_EQ(nullptr, popupForm->Parent());
  EXPECT_FALSE(popupForm->Visible());
  EXPECT_EQ((TRect{400, 300, 580, 420}), popupForm->BoundsRect());
}

TEST_F(cxPopupEditTest, AnInvisibleControlGoesBackHiddenToItsParentAndBounds) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(20, 120, 140, 120);
  panel->SetVisible(false);
  TcxPopupEdit* edit = NewPopupEdit(panel);
  // The reason given to the closing call has to arrive at the event unchanged and once.
  std::vector<TcxEditCloseUpReason> reasons;
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  bool shown = false;
  WhileOpen(edit, [&] {
    shown = true;
    EXPECT_EQ(edit->PopupWindow(), panel->Parent());
    EXPECT_TRUE(panel->Visible());
    // The panel is aligned to fill the popup, so its alignment and bounds are both changed while
    // it is away and have to be put back: alNone and 20, 120, 160, 240.
    EXPECT_EQ(alClient, panel->Align());
    // The popup fits the control inside its border.
    const TSize frame = Frame(edit);
    EXPECT_EQ(140 + frame.cx, edit->PopupWindow()->Width());
    EXPECT_EQ(120 + frame.cy, edit->PopupWindow()->Height());
    const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 190, origin.Y + 170},
                                        {Form->Handle(), edit->PopupWindow()->Handle()}, "popup-edit-open.png"));
    edit->ClosePopupLater(crEnter);
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crEnter}), reasons);
  EXPECT_EQ(Form, panel->Parent());
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(alNone, panel->Align());
  EXPECT_EQ((TRect{20, 120, 160, 240}), panel->BoundsRect());
}

// The popup the user sized opens again at that size, not at the size of the
// control it borrows, which goes home with its own bounds.
TEST_F(cxPopupEditTest, APopupTheUserSizedOpensAgainAtThatSize) {
  auto* panel = new TPanel(Form);
  panel->SetBounds(20, 120, 140, 120);
  panel->SetVisible(false);
  TcxPopupEdit* edit = NewPopupEdit(panel);
  edit->Properties()->SetPopupSysPanelStyle(true);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  // Without the modal mode F4 returns while the popup is open, so the test can move the mouse
  // itself and needs no idle handler.
  popup->SetModalMode(false);
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The size is noted before the drag, since the later checks measure growth from it: 40 wider and
  // 30 higher.
  const TSize opened{popup->Width(), popup->Height()};
  EXPECT_EQ(140 + Frame(edit).cx, opened.cx);
  const TRect& g = popup->ViewInfo()->SizeGripSizingRect;
  // The grip's rectangle is relative to the popup window, so the window's position is added to the
  // middle of it.
  const TPoint grip{popup->Left() + (g.Left + g.Right) / 2, popup->Top() + (g.Top + g.Bottom) / 2};
  Drv->MoveMouse(grip.X, grip.Y);
  Drv->PressButton();
  Application->ProcessMessages();
  Drv->MoveMouse(grip.X + 40, grip.Y + 30);
  Application->ProcessMessages();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  ASSERT_EQ(opened.cx + 40, popup->Width());
  ASSERT_EQ(opened.cy + 30, popup->Height());

  edit->CloseUp(crCancel);
  Application->ProcessMessages();
  ASSERT_FALSE(edit->DroppedDown());
  EXPECT_EQ((TRect{20, 120, 160, 240}), panel->BoundsRect());
  // The focus was in the popup, so it is put back on the editor before F4 can open it again.
  edit->InnerTextEdit()->GetControl()->SetFocus();
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  // The panel went home with its own 140 by 120, so a popup sized from the panel would be small
  // again. The user's size has to come from elsewhere and win.
  EXPECT_EQ(opened.cx + 40, popup->Width());
  EXPECT_EQ(opened.cy + 30, popup->Height());
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 240, origin.Y + 230},
                                      {Form->Handle(), popup->Handle()}, "popup-edit-user-sized.png"));
  edit->CloseUp(crCancel);
  Application->ProcessMessages();
}

// A button in the popup that sends the focus on to the next field ends the
// editor's focus too: the editor hears of it once its popup has closed.
TEST_F(cxPopupEditTest, AFocusSentOnFromInsideThePopupEndsTheEditorsFocus) {
  auto* next = new TButton(Form);
  next->SetBounds(20, 120, 140, 24);
  next->SetVisible(false);
  next->SetOnClick(TNotifyEvent([&](TObject*) { Other->SetFocus(); }));
  TcxPopupEdit* edit = NewPopupEdit(next);
  // The editor's own view of its focus is recorded at each event, so both the number of events and
  // the state at that time can be checked.
  std::vector<bool> told;
  edit->SetOnFocusChanged(TNotifyEvent([&](TObject*) { told.push_back(edit->Focused()); }));
  edit->PopupWindow()->SetModalMode(false);
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  ASSERT_TRUE(next->Focused());
  // Moving the focus into the popup is no loss for the editor: the button has it, yet no event was
  // fired.
  ASSERT_TRUE(told.empty());
  const TPoint at = next->ClientToScreen(TPoint{next->Width() / 2, next->Height() / 2});
  Drv->Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  ASSERT_TRUE(Other->Focused());
  // One event for the whole way out, and by then the editor says that it is not focused.
  EXPECT_EQ(std::vector<bool>{false}, told);
}

// A control freed while the popup borrows it is forgotten by the editor as by
// its settings: sizing the open popup and closing it touch it no more. Owned by
// the editor's owner or by none, it tells its end by different paths.
TEST_F(cxPopupEditTest, AControlFreedWhileShownIsNeverTouchedAgain) {
  for (TComponent* owner : std::vector<TComponent*>{Form, nullptr}) {
    auto* panel = new TPanel(owner);
    panel->SetBounds(20, 120, 140, 120);
    TcxPopupEdit* edit = NewPopupEdit(panel);
    bool shown = false;
    WhileOpen(edit, [&] {
      shown = true;
      TcxCustomEditPopupWindow* popup = edit->PopupWindow();
      ASSERT_EQ(popup, panel->Parent());
      // The panel goes while it is a child of the open popup, the moment at which the editor still
      // has to give back its parent and bounds.
      delete panel;
      EXPECT_EQ(nullptr, edit->Properties()->PopupControl());
      // Sizing lays the popup's content out anew, which would reach the freed panel if the editor
      // still held it.
      popup->SetBounds(popup->Left(), popup->Top(), popup->Width() + 30, popup->Height() + 20);
      edit->ClosePopupLater(crCancel);
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(edit->DroppedDown());
    // With the control forgotten there is nothing to show, so the popup may not open again.
    EXPECT_FALSE(edit->CanOpenPopup());
    delete edit;
  }
}

// Every ordinal a new object publishes with a default holds that default, so
// that a value set back to it is not lost by leaving it unwritten.
void ExpectNewValuesAreTheDefaults(TObject* AObject) {
  for (const TPropInfo* prop : GetPropList(AObject->ClassType())) {
    // Classes, strings and events have no ordinal value to compare, so they are passed over even
    // where a default is marked.
    if (prop->HasDefault && prop->Kind != tkClass && prop->Kind != tkString && prop->Kind != tkMethod) {
      EXPECT_TRUE(IsDefaultPropValue(AObject, prop)) << StringToUTF8(AObject->ClassName() + u"." + prop->Name);
    }
  }
}

TEST_F(cxComboBoxTest, TheComboBoxAndThePopupEditKeepTheirSettingsInAForm) {
  const std::vector<const char16_t*> control = cxPublished::TextEditorSettings({u"Text", u"TextHint"});
  // Both editors stay without a parent. They have no place in a tab order yet, so TabOrder needs
  // no exception from the check of defaults.
  auto* combo = new TcxComboBox(Form);
  auto* popup = new TcxPopupEdit(Form);
  for (TcxCustomEdit* edit : std::initializer_list<TcxCustomEdit*>{combo, popup}) {
    cxPublished::ExpectPublished(edit, control, StringToUTF8(edit->ClassName()));
    ExpectNewValuesAreTheDefaults(edit);
    ExpectNewValuesAreTheDefaults(edit->Properties());
  }
  EXPECT_NE(nullptr, GetPropInfo(combo, u"ItemIndex"));

  RegisterClasses({TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* codec = new TcxComboBox(written.get());
  codec->SetParent(written.get());
  codec->SetName(u"Codec");
  cxPublished::GiveSettings(codec);
  codec->SetEnabled(false);
  codec->SetTabOrder(0);
  codec->SetDragKind(dkDock);
  codec->Properties()->Items()->Add(u"MPEG-4");
  // This is the item at index 1. With the first item chosen, an index of 0 after reading would say
  // less about the lookup.
  codec->Properties()->Items()->Add(u"H.264");
  // The chosen item comes back through the text alone.
  codec->SetItemIndex(1);
  codec->Properties()->SetDropDownRows(3);
  codec->Properties()->SetRevertable(true);
  auto* picker = new TcxPopupEdit(written.get());
  picker->SetParent(written.get());
  picker->SetName(u"Picker");
  picker->SetShowHint(true);
  picker->SetParentFont(false);
  picker->Properties()->SetPopupWidth(300);
  auto read = cxPublished::ReadBack(std::move(written));
  auto* loaded = cxPublished::FindWithSettings<TcxComboBox>(read.get(), u"Codec");
  ASSERT_NE(nullptr, loaded);
  EXPECT_FALSE(loaded->Enabled());
  EXPECT_EQ(dkDock, loaded->DragKind());
  EXPECT_EQ(3, loaded->Properties()->DropDownRows());
  EXPECT_TRUE(loaded->Properties()->Revertable());
  EXPECT_EQ(2, loaded->Properties()->Items()->Count());
  // Text and items are both stored, so the index has to be found by looking "H.264" up among the
  // two items that were read.
  EXPECT_EQ(1, loaded->ItemIndex());
  EXPECT_EQ(u"H.264", loaded->Text());
  auto* loadedPicker = dynamic_cast<TcxPopupEdit*>(read->FindComponent(u"Picker"));
  ASSERT_NE(nullptr, loadedPicker);
  EXPECT_TRUE(loadedPicker->ShowHint());
  EXPECT_FALSE(loadedPicker->ParentFont());
  EXPECT_EQ(300, loadedPicker->Properties()->PopupWidth());
}

// The short names of the opening settings are read into the long ones and
// never written beside them.
TEST_F(cxComboBoxTest, TheShortNamesOfTheOpeningSettingsAreRead) {
  RegisterClasses({TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass()});
  // The values are given under the short names, and both editors use ImmediatePopup, with opposite
  // values, so a mix-up between them would show.
  const std::string description =
      "object Dialog: TForm\n"
      "  object Codec: TcxComboBox\n"
      "    Properties.ImmediateDropDown = False\n"
      "    Properties.ImmediatePopup = True\n"
      "  end\n"
      "  object Picker: TcxPopupEdit\n"
      "    Properties.ImmediatePopup = False\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  auto* codec = dynamic_cast<TcxComboBox*>(dialog->FindComponent(u"Codec"));
  auto* picker = dynamic_cast<TcxPopupEdit*>(dialog->FindComponent(u"Picker"));
  ASSERT_NE(nullptr, codec);
  ASSERT_NE(nullptr, picker);
  EXPECT_FALSE(codec->Properties()->ImmediateDropDownWhenKeyPressed());
  EXPECT_TRUE(codec->Properties()->ImmediateDropDownWhenActivated());
  EXPECT_FALSE(picker->Properties()->ImmediateDropDownWhenActivated());

  TMemoryStream stream;
  WriteComponentToStream(&stream, dialog.get());
  // The stream holds the binary form, which is turned into text so that the property names can be
  // searched for.
  const String written =
      ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  // The search includes the equals sign because the long name begins with the same letters and
  // would otherwise be found as well.
  EXPECT_EQ(String::npos, written.find(u"ImmediateDropDown ="));
  EXPECT_EQ(String::npos, written.find(u"ImmediatePopup"));
  EXPECT_NE(String::npos, written.find(u"ImmediateDropDownWhenKeyPressed = False"));
}

}  // namespace

namespace {

// A natively drawn combo box keeps the right pixel column of its text area
// for the frame: its inner edit does not show there.
TEST_F(cxComboBoxTest, ANativelyDrawnComboKeepsTheTextAreasRightColumnFromTheInnerEdit) {
  for (const bool native : {false, true}) {
    SCOPED_TRACE(native);
    // The fake theme exists for the native round alone. It is declared before the combo is made
    // and outlives it, since the combo is deleted at the end of the round.
    std::unique_ptr<TUxThemeFake> themes(native ? new TUxThemeFake : nullptr);
    TcxComboBox* combo = NewCombo({u"One"}, 150, lsEditList, false);
    combo->Style()->LookAndFeel()->SetNativeStyle(native);
    Application->ProcessMessages();
    ASSERT_EQ(native, combo->IsNativeStyle());
    TWinControl* inner = combo->InnerTextEdit()->GetControl();
    const TRect r = combo->ViewInfo()->ClientRect;
    // The inner edit reaches right up to the edge of the text area, so the column has to be kept
    // free by a window region and not by a narrower control.
    ASSERT_EQ(r.Right, inner->Left() + inner->Width());
    // GetWindowRgn copies into a region that must exist already, so an empty one is made first.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    auto free = ScopeExit([&] { DeleteObject(region); });
    // ERROR is the answer for a window without a region, which is the expected case when the style
    // is not native.
    const bool clipped = GetWindowRgn(inner->Handle(), region) != ERROR;
    // In an inner edit 128 pixels wide, column 127 must be outside the region and column 126
    // inside it, so exactly one column is cut off.
    EXPECT_EQ(native, clipped && !PtInRegion(region, inner->Width() - 1, 2));
    if (clipped) {
      EXPECT_TRUE(PtInRegion(region, inner->Width() - 2, 2));
    }
    delete combo;
  }
}

}  // namespace
