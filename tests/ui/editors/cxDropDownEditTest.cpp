/*
 * Drives a drop-down editor on a headless desktop and checks how its popup opens, where it lands
 * and which reason it reports on closing. The first two tests work on bare settings objects; the
 * others put an editor on the fixture's form and feed it keys, clicks, typed text or direct calls.
 * An opening asked for through SetDroppedDown waits for the message queue, so messages are pumped
 * before the state is read. Handlers record into locals captured by reference, and the order of
 * those records is part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/editors/EditorFormFixture.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxDropDownEdit.h"

namespace {

// A drop-down editor whose popup always has something to show.
class TTestDropDownEdit : public TcxCustomDropDownEdit {
 public:
  explicit TTestDropDownEdit(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner) {}
  // Without this answer the popup has no content and stays shut, as the test with a plain
  // TcxCustomDropDownEdit shows.
  bool CanOpenPopup() override { return true; }
};

class TTestDropDownItem : public TcxEditRepositoryItem {
  QV_CLASS(TTestDropDownItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  // The item has to name settings of a kind the editor can use, or SetRepositoryItem would refuse
  // it.
  TClass GetEditPropertiesClass() override { return TcxCustomDropDownEditProperties::StaticClass(); }
};
QV_CLASS_IMPL(TTestDropDownItem, TcxEditRepositoryItem)

class cxDropDownEditTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxMaskEdit::RegisterUnit, 240, 200); }
  template <class T = TTestDropDownEdit>
  T* NewEdit() {
    // The form owns the editor. The first pump settles the new window before its inner control
    // takes the focus; the second delivers what the focus change set off. A second call places
    // another editor on the same spot and moves the focus to it, which is how a test goes on with
    // a fresh editor.
    auto* edit = new T(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    Application->ProcessMessages();
    edit->InnerTextEdit()->GetControl()->SetFocus();
    Application->ProcessMessages();
    return edit;
  }
  // The modifier is held around the press so that the two arrive as one chord: Key(VK_DOWN,
  // VK_MENU) gives Alt down, Down, Alt up. Zero means no modifier. Keys go to whatever has the
  // focus.
  void Key(uint8_t AKey, uint8_t AModifier = 0) {
    if (AModifier) Drv->KeyDown(AModifier);
    Drv->PressKey(AKey);
    if (AModifier) Drv->KeyUp(AModifier);
    Application->ProcessMessages();
  }
};

TEST_F(cxDropDownEditTest, PropertiesStartWithADropDownButtonAndKeepTheirSizesConsistent) {
  TcxCustomDropDownEditProperties p;
  ASSERT_EQ(1, p.Buttons()->Count());
  EXPECT_EQ(bkDown, p.Buttons()->Items(0)->Kind());
  EXPECT_TRUE(p.ImmediateDropDown());
  EXPECT_FALSE(p.ImmediatePopup());
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_EQ(pdVertical, p.PopupDirection());
  EXPECT_EQ(pavBottom, p.PopupVertAlignment());
  EXPECT_TRUE(p.HasPopupLookupList());
  EXPECT_FALSE(p.GetSupportedOperations().Contains(esoEditingAutoHeight));
  EXPECT_EQ(TcxCustomDropDownEdit::StaticClass(), p.GetContainerClass().Class);

  // A size below its minimum is raised to it: with a minimum of 50, the height 20 reads back as
  // 50.
  p.SetPopupMinHeight(50);
  p.SetPopupHeight(20);
  EXPECT_EQ(50, p.PopupHeight());
  // Negative sizes become 0 instead of being kept or refused.
  p.SetPopupMinWidth(-5);
  EXPECT_EQ(0, p.PopupMinWidth());
  p.SetPopupWidth(-10);
  EXPECT_EQ(0, p.PopupWidth());
  // Raising the minimum above the present size lifts the size with it, so 80 turns into 120
  // without another SetPopupWidth.
  p.SetPopupWidth(80);
  p.SetPopupMinWidth(120);
  EXPECT_EQ(120, p.PopupWidth());

  // Both alignment properties read one setting, so each value is set through one and read back
  // through both.
  const struct {
    TAlignment Alignment;
    TcxPopupAlignHorz Horz;
  } alignments[] = {{taLeftJustify, pahLeft}, {taCenter, pahCenter}, {taRightJustify, pahRight}};
  for (const auto& a : alignments) {
    p.SetPopupAlignment(a.Alignment);
    EXPECT_EQ(a.Horz, p.PopupHorzAlignment());
    EXPECT_EQ(a.Alignment, p.PopupAlignment());
  }
}

TEST_F(cxDropDownEditTest, AGlyphTurnsTheDropDownButtonIntoAGlyphButtonAndMovesWithTheIndex) {
  TcxCustomDropDownEditProperties p;
  // A second button gives the glyph somewhere to move.
  p.Buttons()->Add()->SetKind(bkEllipsis);
  TBitmap glyph;
  // The size is what makes the bitmap count as a picture; the unsized one further down counts as
  // no glyph.
  glyph.SetWidth(8);
  glyph.SetHeight(8);
  p.SetButtonGlyph(&glyph);
  EXPECT_EQ(bkGlyph, p.Buttons()->Items(0)->Kind());
  // Moving the index hands the glyph to button 1 and releases the bitmap of button 0.
  p.SetGlyphButtonIndex(1);
  EXPECT_EQ(bkGlyph, p.Buttons()->Items(1)->Kind());
  EXPECT_FALSE(p.Buttons()->Items(0)->GlyphAllocated());
  // The drop-down button without its glyph shows the arrow again.
  p.Changed();
  EXPECT_EQ(bkDown, p.Buttons()->Items(0)->Kind());
  // With two buttons, index 5 points at none, and the getter answers null instead of raising.
  p.SetGlyphButtonIndex(5);
  EXPECT_EQ(nullptr, p.ButtonGlyph());
  p.SetGlyphButtonIndex(0);
  TBitmap empty;
  p.SetButtonGlyph(&empty);
  EXPECT_EQ(bkDown, p.Buttons()->Items(0)->Kind());

  // The minimum is set before the width, and 90 lies above 40, so neither value is altered by
  // clamping before the copy.
  TcxCustomDropDownEditProperties source;
  source.SetPopupMinWidth(40);
  source.SetPopupWidth(90);
  source.SetPopupSizeable(true);
  source.SetPostPopupValueOnTab(true);
  source.SetImmediatePopup(true);
  source.SetButtonGlyph(&glyph);
  source.SetOnFinalizePopup([](TObject*) {});
  TcxCustomDropDownEditProperties target;
  target.Assign(&source);
  EXPECT_EQ(90, target.PopupWidth());
  EXPECT_EQ(40, target.PopupMinWidth());
  EXPECT_TRUE(target.PopupSizeable());
  EXPECT_TRUE(target.PostPopupValueOnTab());
  EXPECT_TRUE(target.ImmediatePopup());
  EXPECT_EQ(bkGlyph, target.Buttons()->Items(0)->Kind());
  // The values are copied, but this handler is not.
  EXPECT_FALSE(target.OnFinalizePopup());
  // The target's own minimums do not hold the copied sizes above the source's.
  TcxCustomDropDownEditProperties tall;
  // Were 90 copied while the minimum of 150 still held, it would come out as 150. The zero heights
  // are those of the source, which never sets a height.
  tall.SetPopupMinHeight(150);
  tall.SetPopupMinWidth(150);
  tall.Assign(&source);
  EXPECT_EQ(90, tall.PopupWidth());
  EXPECT_EQ(40, tall.PopupMinWidth());
  EXPECT_EQ(0, tall.PopupHeight());
  EXPECT_EQ(0, tall.PopupMinHeight());

  // The drop-down button losing its glyph shows the arrow within the one change.
  Integer changes = 0;
  // The counter is attached after Assign, so it counts the removal of the glyph alone. A separate
  // change for the kind falling back to bkDown would make it 2.
  target.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  target.Buttons()->Items(0)->SetGlyph(nullptr);
  EXPECT_EQ(bkDown, target.Buttons()->Items(0)->Kind());
  EXPECT_EQ(1, changes);
}

TEST_F(cxDropDownEditTest, TheDropDownButtonOpensAPopupBelowTheEditorAsWideAsIt) {
  TTestDropDownEdit* edit = NewEdit();
  // Auto-sizing is on by default; off, the popup takes the height of 60 as it is.
  edit->Properties()->SetPopupAutoSize(false);
  edit->Properties()->SetPopupHeight(60);
  std::vector<std::string> events;
  edit->Properties()->SetOnInitPopup([&](TObject*) { events.push_back("init"); });
  edit->Properties()->SetOnPopup([&](TObject*) { events.push_back("popup"); });
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  // The point lies 6 pixels in from the right edge and half way down, which is on the only button.
  Drv->Click(origin.X + edit->Width() - 6, origin.Y + edit->Height() / 2);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ((std::vector<std::string>{"init", "popup"}), events);
  TcxCustomEditPopupWindow* popup = edit->PopupWindow();
  // The popup lines up with the visible frame. That frame is relative to the editor, so the screen
  // origin is added: a frame ending at 21 puts the popup 21 below the origin.
  const TRect frame = edit->VisibleBounds();
  EXPECT_EQ(frame.Width(), popup->Width());
  EXPECT_EQ(60, popup->Height());
  EXPECT_EQ(origin.X + frame.Left, popup->Left());
  EXPECT_EQ(origin.Y + frame.Bottom, popup->Top());
  // The popup is a window of its own, so the picture needs both handles.
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, TRect{origin.X - 10, origin.Y - 10, origin.X + 170, origin.Y + 100},
                                      {Form->Handle(), popup->Handle()}, "drop-down-edit-open.png"));
}

TEST_F(cxDropDownEditTest, KeysOpenAndCloseThePopupWithTheirReasons) {
  TTestDropDownEdit* edit = NewEdit();
  edit->Properties()->SetPopupHeight(40);
  std::vector<TcxEditCloseUpReason> reasons;
  Integer finalized = 0;
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  edit->Properties()->SetOnFinalizePopup([&](TObject*) { ++finalized; });
  struct TStep {
    uint8_t Key, Modifier;
    bool Open;
  };
  // The steps share one editor, and each starts from the state the last one left, opening and
  // closing in turn. The four closings come from Alt+Up, Escape, Enter and F4, in that order, and
  // give the four reasons below.
  const TStep steps[] = {{VK_DOWN, VK_MENU, true}, {VK_UP, VK_MENU, false}, {VK_F4, 0, true}, {VK_ESCAPE, 0, false},
                         {VK_F4, 0, true},         {VK_RETURN, 0, false},   {VK_F4, 0, true}, {VK_F4, 0, false}};
  for (const TStep& s : steps) {
    Key(s.Key, s.Modifier);
    // The key is printed as an int because a uint8_t would come out as a character.
    EXPECT_EQ(s.Open, edit->DroppedDown()) << int(s.Key);
  }
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crClose, crCancel, crEnter, crClose}), reasons);
  EXPECT_EQ(4, finalized);

  // Enter on an editor that may not be edited cancels.
  edit->Properties()->SetReadOnly(true);
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Key(VK_RETURN);
  EXPECT_FALSE(edit->DroppedDown());
  // The list still holds the four earlier reasons, so only the newest is looked at.
  EXPECT_EQ(crCancel, reasons.back());

  // Leaving the editor closes its popup.
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  // No key closed the popup here, so the reason is crUnknown.
  EXPECT_EQ(crUnknown, reasons.back());
}

TEST_F(cxDropDownEditTest, ClosingFiresTheOwnHandlerThenTheRepositoryItemsWithTheReason) {
  TTestDropDownEdit* edit = NewEdit();
  TcxEditRepository repository(nullptr);
  auto* item = repository.CreateItem(TTestDropDownItem::StaticClass());
  std::vector<std::pair<std::string, TcxEditCloseUpReason>> log;
  // The two handlers sit on different settings objects, so the labels tell which one fired and in
  // what order.
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { log.emplace_back("own", R); });
  item->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { log.emplace_back("item", R); });
  edit->SetRepositoryItem(item);
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_EQ((std::vector<std::pair<std::string, TcxEditCloseUpReason>>{{"own", crCancel}, {"item", crCancel}}), log);
  // Without the item only the own handler is left.
  edit->SetRepositoryItem(nullptr);
  log.clear();
  Key(VK_F4);
  Key(VK_RETURN);
  EXPECT_EQ((std::vector<std::pair<std::string, TcxEditCloseUpReason>>{{"own", crEnter}}), log);
}

TEST_F(cxDropDownEditTest, TypingOpensThePopupAndTabTakesItsValueWhenAsked) {
  TTestDropDownEdit* edit = NewEdit();
  edit->Properties()->SetPopupHeight(40);
  std::vector<TcxEditCloseUpReason> reasons;
  edit->Properties()->SetOnClosePopup([&](TcxControl*, TcxEditCloseUpReason R) { reasons.push_back(R); });
  // Typing opens the popup because ImmediateDropDown starts out true, and the character still
  // reaches the text.
  Drv->TypeText(u"a");
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  EXPECT_EQ(String(u"a"), edit->Text());
  // The setting is read when Tab is pressed, so it may be switched on while the popup is open.
  edit->Properties()->SetPostPopupValueOnTab(true);
  Key(VK_TAB);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crTab}), reasons);

  TTestDropDownEdit* quiet = NewEdit();
  quiet->Properties()->SetImmediateDropDown(false);
  Drv->TypeText(u"b");
  Application->ProcessMessages();
  EXPECT_FALSE(quiet->DroppedDown());
}

TEST_F(cxDropDownEditTest, AnInplaceEditorOpensOnActivationWhenAsked) {
  // Built by hand and not through NewEdit, so that activation opens the popup and not a focus
  // change.
  auto* edit = new TTestDropDownEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 150, 21);
  edit->Properties()->SetPopupHeight(40);
  edit->Properties()->SetImmediatePopup(true);
  TcxCustomEditData* data = nullptr;
  edit->Activate(data);
  // Activate hands back its data through the reference argument and the caller has to free it.
  std::unique_ptr<TcxCustomEditData> owned(data);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  edit->Deactivate();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
}

// The host takes no Ctrl chord from an open cell editor: the editor keeps
// them, and hands them on again once its popup closed.
TEST_F(cxDropDownEditTest, AnOpenCellEditorKeepsChordsFromItsHost) {
  struct TCellEdit : TcxCustomDropDownEdit {
    // The second argument makes it a cell editor.
    explicit TCellEdit(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner, true) {}
    bool CanOpenPopup() override { return true; }
  };
  auto* edit = new TCellEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 60, 150, 21);
  edit->Properties()->SetPopupHeight(40);
  TcxCustomEditData* data = nullptr;
  edit->Activate(data);
  std::unique_ptr<TcxCustomEditData> owned(data);
  edit->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  std::vector<WORD> heard;
  // A key heard here is one the editor has passed on. The handler is attached after activation, so
  // earlier keys do not count.
  edit->SetOnKeyDown(TKeyEvent([&](TObject*, WORD& AKey, TShiftState) { heard.push_back(AKey); }));
  edit->SetDroppedDown(true);
  Application->ProcessMessages();
  ASSERT_TRUE(edit->DroppedDown());
  Key(VK_HOME, VK_CONTROL);
  // Only Home is looked for, because the press of Ctrl that Key sends first says nothing about the
  // chord.
  EXPECT_TRUE(std::find(heard.begin(), heard.end(), WORD(VK_HOME)) == heard.end());
  edit->SetDroppedDown(false);
  Application->ProcessMessages();
  ASSERT_FALSE(edit->DroppedDown());
  Key(VK_HOME, VK_CONTROL);
  EXPECT_FALSE(std::find(heard.begin(), heard.end(), WORD(VK_HOME)) == heard.end());
  edit->Deactivate();
}

TEST_F(cxDropDownEditTest, DeactivatingDropsAnOpeningStillWaiting) {
  TTestDropDownEdit* edit = NewEdit();
  Integer finals = 0;
  edit->Properties()->SetOnFinalizePopup([&](TObject*) { ++finals; });
  edit->SetDroppedDown(true);
  // Nothing is pumped between the two requests and Deactivate, so both are still waiting when the
  // editor is deactivated. They share one opening: finalizing runs once, not twice.
  edit->SetDroppedDown(true);
  edit->Deactivate();
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(1, finals);
}

TEST_F(cxDropDownEditTest, TheDropDownButtonStaysPressedWhileOpenWhenAsked) {
  TTestDropDownEdit* edit = NewEdit();
  edit->Properties()->SetPopupHeight(40);
  // The refresh recalculates the view first; otherwise the state read could be that of an earlier
  // moment.
  auto state = [&] {
    edit->ShortRefreshContainer(false);
    return edit->ViewInfo()->ButtonsInfo[0]->Data.State;
  };
  Key(VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  EXPECT_NE(ebsPressed, state());
  edit->Properties()->SetKeepArrowButtonPressedWhenDroppedDown(true);
  EXPECT_EQ(ebsPressed, state());
  Key(VK_F4);
  EXPECT_NE(ebsPressed, state());
}

TEST_F(cxDropDownEditTest, APopupWithoutContentOrAFailingInitDoesNotOpen) {
  // The plain class does not override CanOpenPopup. Its init handler runs and the opening is then
  // given up, but finalizing still follows, so each init has its counterpart.
  auto* plain = NewEdit<TcxCustomDropDownEdit>();
  Integer inits = 0, finals = 0;
  plain->Properties()->SetOnInitPopup([&](TObject*) { ++inits; });
  plain->Properties()->SetOnFinalizePopup([&](TObject*) { ++finals; });
  Key(VK_F4);
  EXPECT_FALSE(plain->DroppedDown());
  EXPECT_EQ(1, inits);
  EXPECT_EQ(1, finals);

  TTestDropDownEdit* edit = NewEdit();
  bool fail = true;
  edit->Properties()->SetOnInitPopup([&](TObject*) {
    if (fail) throw std::runtime_error("no data");
  });
  // The exception leaves SetDroppedDown itself, so the init handler runs inside the call and not
  // in the later pump.
  EXPECT_THROW(edit->SetDroppedDown(true), std::runtime_error);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  // The handler reads this flag by reference. The same editor must open now, which shows that the
  // failed attempt left nothing behind to block it.
  fail = false;
  edit->SetDroppedDown(true);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
}

TEST_F(cxDropDownEditTest, TheDropDownEditorPublishesButtonAndPopupBorderStyles) {
  TTestDropDownEdit* edit = NewEdit();
  EXPECT_TRUE(edit->IsStylePropertyPublished(u"PopupBorderStyle", false));
  EXPECT_TRUE(edit->IsStylePropertyPublished(u"ButtonStyle", false));
  // The negative case shows that the answer depends on the name asked for.
  EXPECT_FALSE(edit->IsStylePropertyPublished(u"Gradient", false));
  EXPECT_TRUE(TcxFilterDropDownEditHelper::Class()->EditPropertiesHasButtons());
  EXPECT_FALSE(TcxFilterMaskEditHelper::Class()->EditPropertiesHasButtons());
}

}  // namespace
