/*
 * Loads a form holding the extended bar items and drives a live toolbar with the mouse, checking
 * what the items read, write, draw and list. The first fixture shows a form from text, inspects
 * the components found by name, then streams the form back to text and searches that. The second
 * builds its toolbar in code during SetUp, and its tests call Show before they measure controls or
 * click. Its menu test takes the design controller's own toolbar popup as the reference for what
 * the list item must offer.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/barext/BarExtTestUtil.h"
#include "tests/ui/barext/items/BarHostTestUtil.h"
#include "framework/ComCtrls.h"
#include "ui/barext/customize/zqBarDesignController.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarSubMenu.h"

namespace {

// Every class of the extended items' table, on one form.
String ExtTableFormText() { return BarExtForm("ExtTable.dfm"); }

class ExtTable : public TBarExtTest {};

TEST_F(ExtTable, EveryClassOfTheTableLoadsFromOneFormAndTheSpinEditWritesItsValue) {
  ShowForm(ExtTableFormText());
  ASSERT_NE(nullptr, Form);
  const std::pair<const char16_t*, TClass> names[] = {
      {u"Status", TzqBarStatic::StaticClass()},
      {u"Colors", TzqBarColorCombo::StaticClass()},
      {u"Fonts", TzqBarFontNameCombo::StaticClass()},
      {u"Dates", TzqBarDateCombo::StaticClass()},
      {u"Tree", TzqBarTreeViewCombo::StaticClass()},
      {u"Images", TzqBarImageCombo::StaticClass()},
      {u"Toolbars", TzqBarToolbarsListItem::StaticClass()},
      {u"Zoom", TzqBarSpinEdit::StaticClass()},
      {u"VolumeContainer", TzqBarControlContainerItem::StaticClass()},
      {u"Progress", TzqBarProgressItem::StaticClass()},
      {u"Recent", TzqBarMRUListItem::StaticClass()},
      {u"Formats", TzqBarInPlaceSubItem::StaticClass()},
  };
  for (const auto& [name, cls] : names) {
    TComponent* c = Form->FindComponent(name);
    // A missing component ends the test here, because the next line calls through the pointer.
    ASSERT_NE(nullptr, c) << std::string(StringToUTF8(name));
    // The comparison is for the exact class, so a descendant loaded in its place would fail too.
    EXPECT_EQ(cls, c->ClassType()) << std::string(StringToUTF8(name));
  }
  // The float spin edit read its bounds and value without losing fractions.
  auto* zoom = Find<TzqBarSpinEdit>(u"Zoom");
  EXPECT_EQ(TzqBarSpinEditValueType::svtFloat, zoom->ValueType());
  // Halves such as 0.5, 400.5 and 12.5 are exact in binary floating point, so plain equality works
  // without a tolerance.
  EXPECT_EQ(0.5L, zoom->Increment());
  EXPECT_EQ(400.5L, zoom->MaxValue());
  EXPECT_EQ(u"12.5px", zoom->Text());
  // The form text refers to the track bar by name; after loading, that reference must point to the
  // very component the form created.
  EXPECT_EQ(Find<TControl>(u"Volume"), Find<TzqBarControlContainerItem>(u"VolumeContainer")->Control());
  EXPECT_EQ(2, Find<TzqBarMRUListItem>(u"Recent")->Items()->Count());
  EXPECT_TRUE(Find<TzqBarInPlaceSubItem>(u"Formats")->KeepBeginGroupWhileExpanded());

  TMemoryStream binary;
  WriteComponentToStream(&binary, Form);
  // Writing leaves the position at the end, so the stream is rewound before the converter reads
  // it.
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  // The length is passed explicitly because a memory stream's buffer has no terminating zero.
  const std::string written(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  // Cutting out Zoom's own section keeps a property of another object from satisfying or spoiling
  // the checks below. The cut relies on VolumeContainer being written after Zoom.
  const std::string zoomText =
      written.substr(written.find("object Zoom"), written.find("object VolumeContainer") - written.find("object Zoom"));
  EXPECT_NE(std::string::npos, zoomText.find("Value = 12.5")) << zoomText;
  // Zoom shows "12.5px", but just the number 12.5 may reach the stream, not the composed text.
  EXPECT_EQ(std::string::npos, zoomText.find("Text =")) << zoomText;
  EXPECT_EQ(std::string::npos, zoomText.find("PrefixPlace")) << zoomText;
  EXPECT_EQ(std::string::npos, zoomText.find("MinValue")) << zoomText;
  EXPECT_NE(std::string::npos, written.find("KeepBeginGroupWhileExpanded = True"));
  EXPECT_NE(std::string::npos, written.find("Control = Volume"));
  EXPECT_TRUE(Errors.empty());
}

class ToolbarsList : public TBarHostTest {
 protected:
  void SetUp() override {
    TBarHostTest::SetUp();
    Zoom = AddItem<TzqBarSpinEdit>(u"Zoom");
    Zoom->SetCaption(u"Zoom");
    Zoom->SetPrefix(u"px");
    Zoom->SetValue(24);
    Volume = AddItem<TzqBarControlContainerItem>(u"VolumeContainer");
    Track = new TTrackBar(Form);
    Track->SetName(u"Volume");
    Track->SetParent(Form);
    Track->SetBounds(10, 150, 140, 26);
    Track->SetMax(10);
    Track->SetPosition(6);
    Volume->SetControl(Track);
    List = AddItem<TzqBarToolbarsListItem>(u"Toolbars");
    List->SetCaption(u"Toolbars");
    List->SetPaintStyle(psCaption);
    // The order of adding is the order on the toolbar; the layout test expects the list button to
    // the right of the track bar.
    for (TzqBarItem* item : std::vector<TzqBarItem*>{Zoom, Volume, List}) Bar->ItemLinks()->Add(item);
    Format = Manager->Bars()->Add();
    Format->SetCaption(u"Format");
    Format->SetDockingStyle(dsTop);
    // Starting hidden gives the list an unchecked entry, which the menu test then clicks to show
    // the toolbar.
    Format->SetVisible(false);
  }
  // A test may end with the list's menu still open, so it is closed and the pending messages are
  // handled while the form and its items still exist.
  void TearDown() override {
    if (TzqBarSubMenuControl* menu = ListMenu()) menu->HideAll(bcrEscape);
    Application->ProcessMessages();
    TBarHostTest::TearDown();
  }
  // Gives null when the list has no links or they have no submenu control at present, so callers
  // use it to tell whether the menu is open.
  TzqBarSubMenuControl* ListMenu() {
    return List->ItemLinks() ? dynamic_cast<TzqBarSubMenuControl*>(List->ItemLinks()->BarControl()) : nullptr;
  }
  // Turns links into comparable text, in order: a pressed button captioned Tools becomes "Tools
  // (checked)". Items that are not buttons give their bare caption.
  static std::vector<std::string> Entries(TzqBarItemLinks* ALinks) {
    std::vector<std::string> out;
    for (Integer i = 0; i < ALinks->Count(); ++i) {
      auto* button = dynamic_cast<TzqBarButton*>(ALinks->Items(i)->Item());
      out.push_back(std::string(StringToUTF8(ALinks->Items(i)->Item()->Caption())) +
                    (button && button->Down() ? " (checked)" : ""));
    }
    return out;
  }

  TzqBarSpinEdit* Zoom = nullptr;
  TzqBarControlContainerItem* Volume = nullptr;
  TTrackBar* Track = nullptr;
  TzqBarToolbarsListItem* List = nullptr;
  TzqBar* Format = nullptr;
};

TEST_F(ToolbarsList, TheToolbarShowsTheSpinEditTheHostedTrackBarAndTheListButton) {
  Show();
  auto* spin = dynamic_cast<TzqBarSpinEditControl*>(LinkOf(Zoom)->Control());
  ASSERT_NE(nullptr, spin);
  // The spin column sits at the right end of the edit, inside the painter's indents.
  const TRect bounds = spin->GetItemBounds();
  TzqBarPainter* painter = spin->GetPainter();
  ASSERT_NE(nullptr, painter);
  const TRect indents = painter->GetSpinEditButtonIndents(spin->GetPaintType());
  const TRect up = spin->Parts()[3], down = spin->Parts()[4];
  EXPECT_EQ(bounds.Right - indents.Right, up.Right);
  EXPECT_EQ(up.Left, down.Left);
  // One pixel of slack covers a height that does not halve evenly: with up.Bottom at 20, down.Top
  // may be 19, 20 or 21.
  EXPECT_NEAR(up.Bottom, down.Top, 1) << "the two buttons split the column";
  EXPECT_EQ(bounds.Top + indents.Top, up.Top);
  EXPECT_EQ(bounds.Bottom - indents.Bottom, down.Bottom);
  EXPECT_LE(spin->Parts()[0].Right, up.Left - indents.Left);
  // The track bar stands in its link's place.
  const TRect place = LinkOf(Volume)->Control()->GetItemBounds();
  // GetWindowRect answers in screen coordinates while the link's bounds are relative to the bar
  // window, so the corner is converted before comparing.
  RECT tr{};
  GetWindowRect(Track->Handle(), &tr);
  const TPoint tl = BarWindow(Volume)->ClientToScreen(TPoint{place.Left, place.Top});
  EXPECT_EQ(tl.X, tr.Left);
  EXPECT_EQ(tl.Y, tr.Top);
  EXPECT_EQ(place.Width(), tr.Right - tr.Left);
  // In whole pixels this means at or beyond the right edge: if place.Right is 150, a Left of 150
  // passes and 149 fails.
  EXPECT_GT(LinkOf(List)->Control()->GetItemBounds().Left, place.Right - 1);
  EXPECT_TRUE(SavePicture(TRect{40, 40, 680, 120}, "barext-spin-container.png"));
}

TEST_F(ToolbarsList, ItsMenuListsTheToolbarsAsTheToolbarsPopupDoesAndAClickTogglesOne) {
  Show();
  // What the toolbars popup would list for this manager.
  TzqBarDesignControllerEx* controller = zqBarDesignController::Controller();
  ASSERT_NE(nullptr, controller);
  auto* reference = new TzqBarPopupMenu(Form);
  reference->SetBarManager(Manager);
  controller->InitToolBarPopup(reference->ItemLinks());
  const std::vector<std::string> expected = Entries(reference->ItemLinks());
  // Stops the test before the two indexed reads below could run past the end.
  ASSERT_GE(expected.size(), 2u);
  EXPECT_EQ("Tools (checked)", expected[0]);
  EXPECT_EQ("Format", expected[1]);
  // The captions are already copied into expected, so the reference links can be emptied before
  // the real list opens.
  controller->ClearItemLinks(reference->ItemLinks());

  ClickAt(ScreenPoint(List, Centre(LinkOf(List)->Control()->GetItemBounds())));
  ASSERT_NE(nullptr, ListMenu()) << "the list opens its menu";
  EXPECT_TRUE(IsWindowVisible(ListMenu()->Handle()));
  EXPECT_EQ(expected, Entries(List->ItemLinks()));
  // The user clicks the hidden toolbar's entry: it shows.
  TzqBarItemLink* formatEntry = List->ItemLinks()->Items(1);
  ASSERT_NE(nullptr, formatEntry->Control());
  ClickAt(ListMenu()->ClientToScreen(Centre(formatEntry->Control()->GetItemBounds())));
  EXPECT_TRUE(Format->Visible());
  // Opened again, the entry is checked.
  ClickAt(ScreenPoint(List, Centre(LinkOf(List)->Control()->GetItemBounds())));
  ASSERT_NE(nullptr, ListMenu());
  // The toolbar is visible now, so the entry that read "Format" before the click must carry the
  // mark.
  EXPECT_EQ("Format (checked)", Entries(List->ItemLinks())[1]);
  EXPECT_TRUE(List->CanMergeWith(AddItem<TzqBarToolbarsListItem>(u"OtherList")));
  EXPECT_FALSE(List->CanMergeWith(Zoom));
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
