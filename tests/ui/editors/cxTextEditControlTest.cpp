/*
 * Drives text editors through a headless window driver and checks what a user, calling code or a
 * form description would see of them. The fixture starts a form, NewEdit places an editor on it,
 * and Focus sends the keyboard to the editor's inner edit, which the tests then compare with the
 * outer editor's text, selection and value. Window messages are pumped after most steps, because
 * focus changes, painting and posted messages take effect only then. The later tests add form
 * classes with named handlers, which are registered before a description is read, and a spell
 * checker hook that is installed globally and removed by a guard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "tests/ui/editors/cxTextEditTestStyleKind.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/skins/cxDWMApi.h"

namespace {

// Counts the properties' changes that reach it while it is being read,
// from the first value read on (its stream sets CharCase first).
class TReadCountingTextEdit : public TcxTextEdit {
  QV_CLASS(TReadCountingTextEdit, TcxTextEdit)
 public:
  explicit TReadCountingTextEdit(TComponent* AOwner, bool AIsInplace = false) : TcxTextEdit(AOwner, AIsInplace) {}
  void HandlePropertiesChanged(TObject* Sender) override {
    // Checking CharCase leaves out notices sent before the first value arrives. Once CharCase is
    // ecUpperCase, each further notice during loading counts, including one caused by CharCase
    // itself.
    if (ComponentState().Contains(csReading) && Properties()->CharCase() != ecNormal) ++ChangesWhileReading;
    TcxTextEdit::HandlePropertiesChanged(Sender);
  }
  // Stays 0 when the editor holds back property notices until loading has ended.
  Integer ChangesWhileReading = 0;
};

}  // namespace

QV_CLASS_IMPL(TReadCountingTextEdit, TcxTextEdit)

namespace {

// Shared by most tests here, including those outside the unnamed namespaces. It registers only the
// text edit unit, so tests that read their own classes from a description must register those
// themselves.
class cxTextEditControlTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxTextEdit::RegisterUnit); }
  // Creates an editor of type T on the fixture's form, always 150 by 21. The parent is set before
  // the bounds, and messages are pumped before returning, so callers get an editor that has
  // handled its first messages. An in-place editor is also made visible explicitly.
  template <class T = TcxTextEdit>
  T* NewEdit(Integer X, Integer Y, bool AInplace = false) {
    auto* edit = new T(Form, AInplace);
    edit->SetParent(Form);
    edit->SetBounds(X, Y, 150, 21);
    if (AInplace) edit->SetVisible(true);
    Application->ProcessMessages();
    return edit;
  }
  // The control that takes the keys and draws the text. Focus, key handlers and pixel checks go to
  // it, not to the outer editor.
  TWinControl* Inner(TcxCustomTextEdit* AEdit) { return AEdit->InnerTextEdit()->GetControl(); }
  // Focuses the inner control directly and pumps messages, so that enter handling has run before a
  // test types or selects.
  void Focus(TcxCustomTextEdit* AEdit) {
    Inner(AEdit)->SetFocus();
    Application->ProcessMessages();
  }
};

TEST_F(cxTextEditControlTest, ANewEditorIsTheSizeOfAnEditAndHasItsKindsParts) {
  // No owner is passed, so the unique_ptr alone frees the editor. It has no parent either, so the
  // sizes and flags below are those of the bare constructor.
  std::unique_ptr<TcxTextEdit> edit(new TcxTextEdit(nullptr));
  EXPECT_EQ(121, edit->Width());
  EXPECT_EQ(21, edit->Height());
  EXPECT_TRUE(edit->BeepOnEnter());
  EXPECT_FALSE(edit->FindSelection());
  EXPECT_NE(nullptr, edit->InnerTextEdit());
  EXPECT_NE(nullptr, edit->ILookupData());
  EXPECT_EQ(TcxTextEditProperties::StaticClass(), edit->Properties()->ClassType());
  // The kind names its editor for in-place and filter editing.
  EXPECT_EQ(TcxTextEdit::StaticClass(), edit->Properties()->GetContainerClass().Class);
  EXPECT_EQ(TcxTextEdit::StaticClass(), TcxFilterTextEditHelper::Class()->GetFilterEditClass().Class);
  EXPECT_TRUE(edit->Properties()->SupportsIncrementalLookup());
}

TEST_F(cxTextEditControlTest, TypingShowsTheTextAndLeavingMakesItTheValue) {
  TcxTextEdit* edit = NewEdit(10, 10);
  Integer changes = 0;
  // Counts one change for each typed character: the five letters of "hello" must give exactly 5.
  edit->Properties()->SetOnChange([&](TObject*) { ++changes; });
  Focus(edit);
  Type(u"hello");
  EXPECT_EQ(String(u"hello"), edit->Text());
  EXPECT_EQ(5, edit->CursorPos());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  EXPECT_EQ(5, changes);
  // The value is compared only after the focus has left, because leaving is the step that turns
  // typed text into the value.
  Leave();
  EXPECT_EQ(Variant(u"hello"), edit->EditValue());
  // A value set in code is shown.
  edit->SetEditValue(Variant(u"world"));
  EXPECT_EQ(String(u"world"), edit->Text());
  EXPECT_EQ(String(u"world"), Inner(edit)->Text());
}

TEST_F(cxTextEditControlTest, SelTextWithAMaximumLengthKeepsTheHeadAndCutsTheRest) {
  // Each case puts "uvw" into "pqrs" with a maximum of 5. The result is head, insertion and tail
  // joined, then cut at 5: replacing "q" gives "puvwrs", cut to "puvwr" with the caret at 4. At
  // the end of the text "pqrsuvw" becomes "pqrsu", and the caret stops at 5 instead of 7.
  struct TCase {
    Integer SelStart, SelLength;
    const char16_t* Expected;
    Integer Caret;
  } cases[] = {{4, 0, u"pqrsu", 5}, {0, 3, u"uvws", 3}, {1, 1, u"puvwr", 4}};
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->Properties()->SetMaxLength(5);
  Focus(edit);
  for (const TCase& c : cases) {
    // Resets the text for each case, since the previous insertion has changed it.
    edit->SetEditValue(Variant(u"pqrs"));
    edit->SetSelection(c.SelStart, c.SelLength);
    edit->SetSelText(u"uvw");
    EXPECT_EQ(String(c.Expected), edit->Text()) << c.SelStart;
    EXPECT_EQ(c.Caret, edit->SelStart()) << c.SelStart;
    EXPECT_EQ(0, edit->SelLength());
  }
  // Not focused, the maximum does not cut what code sets.
  Leave();
  // The same insertion as the first case above, now giving all seven characters although MaxLength
  // is still 5.
  edit->SetEditValue(Variant(u"pqrs"));
  edit->SetSelection(4, 0);
  edit->SetSelText(u"uvw");
  EXPECT_EQ(String(u"pqrsuvw"), edit->Text());
}

TEST_F(cxTextEditControlTest, SelectionByEditingStyle) {
  auto* edit = NewEdit<TTestStyleTextEdit>(10, 10);
  edit->Props()->LookupItems()->SetText(u"Small\nMedium\nLarge");
  edit->SetEditValue(Variant(u"Medium"));
  Focus(edit);
  // The inner edit always gets start 1 and length 2, which is "ed" in "Medium". The table says
  // what the outer editor reports of it: the free-text styles pass it on, a fixed list does so
  // only while FindSelection is set, and a no-edit style reports an empty selection at 0.
  struct TCase {
    TcxEditEditingStyle Style;
    bool FindSelection;
    Integer Start, Length;
    const char16_t* Text;
  } cases[] = {
      {esEdit, false, 1, 2, u"ed"},     {esEditList, false, 1, 2, u"ed"}, {esFixedList, false, 0, 0, u""},
      {esFixedList, true, 1, 2, u"ed"}, {esNoEdit, false, 0, 0, u""},
  };
  for (const TCase& c : cases) {
    edit->Props()->Style = c.Style;
    // The selection is set on the inner edit, past the outer editor, so the cases test only how
    // the outer editor reports it.
    edit->InnerTextEdit()->SetSelStart(1);
    edit->InnerTextEdit()->SetSelLength(2);
    edit->SetFindSelection(c.FindSelection);
    EXPECT_EQ(c.Start, edit->SelStart()) << int(c.Style);
    EXPECT_EQ(c.Length, edit->SelLength()) << int(c.Style);
    EXPECT_EQ(String(c.Text), edit->SelText()) << int(c.Style);
  }
  // No-edit editors ignore a selection set in code.
  edit->Props()->Style = esNoEdit;
  // Starting at 0 makes a leak visible: if the outer call got through, the inner start would be 3.
  edit->InnerTextEdit()->SetSelStart(0);
  edit->SetSelStart(3);
  EXPECT_EQ(0, edit->InnerTextEdit()->GetSelStart());
  // A fixed-list paste replaces the whole text, only with an item, in the char case.
  edit->Props()->Style = esFixedList;
  // Matches the item "Large" without regard to case but keeps the pasted spelling. "Huge" is no
  // item, so the text stays. With upper case set, "small" still matches "Small" and is shown as
  // "SMALL".
  edit->SetSelText(u"large");
  EXPECT_EQ(String(u"large"), edit->Text());
  edit->SetSelText(u"Huge");
  EXPECT_EQ(String(u"large"), edit->Text());
  edit->Props()->SetCharCase(ecUpperCase);
  edit->SetSelText(u"small");
  EXPECT_EQ(String(u"SMALL"), edit->Text());
}

TEST_F(cxTextEditControlTest, GetTextAnswersWithinTheBufferAndDuringDestruction) {
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->SetEditValue(Variant(u"abcdef"));
  // Filled with x, so that a terminator the editor failed to write would show up in the
  // comparison. The count of 4 includes the terminator, which leaves room for three characters of
  // "abcdef".
  Char buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(3, SendMessage(edit->Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)));
  EXPECT_EQ(String(u"abc"), String(buffer));
  // A count of 0 leaves no room even for a terminator, so nothing is copied and the answer is 0.
  EXPECT_EQ(0, SendMessage(edit->Handle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
  EXPECT_EQ(6, SendMessage(edit->Handle(), WM_GETTEXTLENGTH, 0, 0));
  EXPECT_EQ(1, SendMessage(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"xyz")));
  EXPECT_EQ(String(u"xyz"), edit->Text());
  edit->SetText(u"text");
  EXPECT_EQ(Variant(u"text"), edit->EditValue());

  // An editor on its way out still answers with its text.
  edit->Destroying();
  // Destroying only marks the editor, so its window handle still exists and can be asked for the
  // text. The delete below then really ends it.
  Char wide[16] = {};
  EXPECT_EQ(4, SendMessage(edit->Handle(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(wide)));
  EXPECT_EQ(String(u"text"), String(wide));
  delete edit;
}

TEST_F(cxTextEditControlTest, AReadOnlyEditorCopiesButNeitherCutsNorPastesNorClears) {
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->Properties()->SetReadOnly(true);
  edit->SetText(u"output");
  EXPECT_EQ(String(u"output"), edit->Text());
  // The clipboard gets a text unlike the editor's, so finding "output" there afterwards proves
  // that the copy took place.
  qvCtl::SetClipboardText(u"pasted");
  Focus(edit);
  edit->SelectAll();
  SendMessage(edit->Handle(), WM_COPY, 0, 0);
  String clip;
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(String(u"output"), clip);
  // Seeded again because the copy replaced it. A paste that got through would now bring in
  // "pasted", where the copied "output" would have hidden it.
  qvCtl::SetClipboardText(u"pasted");
  SendMessage(edit->Handle(), WM_CUT, 0, 0);
  SendMessage(edit->Handle(), WM_PASTE, 0, 0);
  SendMessage(edit->Handle(), WM_CLEAR, 0, 0);
  Type(u"z");
  EXPECT_EQ(String(u"output"), edit->Text());
  // Nor when a caller cuts or pastes while the focus is elsewhere.
  Leave();
  edit->SelectAll();
  // Checks both halves of a cut without focus: the text must stay, and so must the clipboard,
  // since a refused cut must not copy either.
  qvCtl::SetClipboardText(u"pasted");
  edit->CutToClipboard();
  EXPECT_EQ(String(u"output"), edit->Text());
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(String(u"pasted"), clip);
  edit->PasteFromClipboard();
  EXPECT_EQ(String(u"output"), edit->Text());
}

TEST_F(cxTextEditControlTest, CutCopyAndPasteThroughTheClipboard) {
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->SetEditValue(Variant(u"convert video"));
  Focus(edit);
  // "convert " takes positions 0 to 7, so start 8 and length 5 select "video". After the cut the
  // caret stands at 8, which is why the paste gives "convert audio" without a new selection.
  edit->SetSelection(8, 5);
  edit->CutToClipboard();
  Application->ProcessMessages();
  String clip;
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(String(u"video"), clip);
  EXPECT_EQ(String(u"convert "), edit->Text());
  qvCtl::SetClipboardText(u"audio");
  edit->PasteFromClipboard();
  Application->ProcessMessages();
  EXPECT_EQ(String(u"convert audio"), edit->Text());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // Not focused, a cut copies and removes through the editor.
  Leave();
  edit->SetSelection(0, 8);
  edit->CutToClipboard();
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(String(u"convert "), clip);
  EXPECT_EQ(String(u"audio"), edit->Text());
  edit->SetSelection(0, 5);
  edit->CopyToClipboard();
  ASSERT_TRUE(qvCtl::ClipboardText(clip));
  EXPECT_EQ(String(u"audio"), clip);
}

// Which of Tab, Enter and Escape reach the edit window as characters.
TEST_F(cxTextEditControlTest, TabEnterAndEscapeReachTheEditWindowOnlyWhereItWouldNotBeep) {
  // With BeepOnEnter set, Enter and Escape reach a standalone edit window, while the same keys
  // stop short of an in-place one. Clearing BeepOnEnter holds back Enter, and Tab does not arrive
  // even with it set.
  struct TCase {
    bool Inplace;
    bool BeepOnEnter;
    uint8_t Key;
    bool Reaches;
  } cases[] = {
      {false, true, VK_RETURN, true}, {false, false, VK_RETURN, false}, {true, true, VK_RETURN, false},
      {false, true, VK_ESCAPE, true}, {true, true, VK_ESCAPE, false},   {false, true, VK_TAB, false},
  };
  for (const TCase& c : cases) {
    TcxTextEdit* edit = NewEdit(10, 40, c.Inplace);
    edit->SetBeepOnEnter(c.BeepOnEnter);
    std::vector<Char> reached;
    // The handler sits on the inner control, so it records only characters that got past the outer
    // editor.
    Inner(edit)->SetOnKeyPress([&](TObject*, Char& AKey) { reached.push_back(AKey); });
    Focus(edit);
    Key(c.Key);
    EXPECT_EQ(c.Reaches, !reached.empty()) << c.Inplace << c.BeepOnEnter << int(c.Key);
    // The handler holds a reference to this round's vector, so the editor is deleted before the
    // vector goes out of scope. It also clears the spot for the next case.
    delete edit;
    Application->ProcessMessages();
  }
}

// An Escape swallowed before the edit window ends the closed popup's
// hold on the keys, so the next Enter is the user's own again.
TEST_F(cxTextEditControlTest, AnEscapeSwallowedByOnKeyPressEndsTheClosedPopupsHold) {
  TcxTextEdit* edit = NewEdit(10, 40);
  // Setting the key to 0 in the outer editor's handler drops the Escape before the inner edit sees
  // it, so the recorded list must hold only the 13 from Enter.
  edit->SetOnKeyPress([](TObject*, Char& AKey) {
    if (AKey == 27) AKey = 0;
  });
  std::vector<Char> reached;
  Inner(edit)->SetOnKeyPress([&](TObject*, Char& AKey) { reached.push_back(AKey); });
  Focus(edit);
  // Sets the state a closing popup would leave behind, without any popup having been opened.
  edit->SetIsPopupWindowJustClosed(true);
  Key(VK_ESCAPE);
  EXPECT_FALSE(edit->IsPopupWindowJustClosed());
  Key(VK_RETURN);
  EXPECT_EQ(std::vector<Char>{Char(13)}, reached);
}

TEST_F(cxTextEditControlTest, TheInnerEditSitsInTheClientAreaAndFollowsTheProperties) {
  TcxTextEdit* edit = NewEdit(10, 10);
  TWinControl* inner = Inner(edit);
  // The inner edit's position is compared with the client rectangle the editor computed: exactly
  // at the content offset on the left, and anywhere within the rectangle vertically.
  const TRect client = edit->ViewInfo()->ClientRect;
  EXPECT_EQ(client.Left + edit->ContentParams.Offsets.Left, inner->Left());
  EXPECT_GE(inner->Top(), client.Top);
  EXPECT_LE(inner->Top() + inner->Height(), client.Bottom);
  edit->Properties()->SetMaxLength(4);
  edit->Properties()->SetCharCase(ecUpperCase);
  edit->Properties()->SetEchoMode(eemPassword);
  EXPECT_EQ(4, edit->InnerTextEdit()->GetMaxLength());
  EXPECT_EQ(ecUpperCase, edit->InnerTextEdit()->GetCharCase());
  EXPECT_EQ(eemPassword, edit->InnerTextEdit()->GetEchoMode());
  // Asks the native window, not the wrapper, which shows that password mode reached the real
  // control. The character is still the default asterisk here, as '#' is set only afterwards.
  EXPECT_EQ(u'*', Char(SendMessage(inner->Handle(), EM_GETPASSWORDCHAR, 0, 0)));
  edit->Properties()->SetPasswordChar(u'#');
  EXPECT_EQ(u'#', edit->InnerTextEdit()->GetPasswordChar());
  edit->SetTextHint(u"Output folder");
  EXPECT_EQ(String(u"Output folder"), edit->TextHint());
  edit->InnerTextEdit()->LockBounds(false);  // no lock held: nothing to undo
  // The new width must be accepted, which proves that the unmatched unlock did not leave the
  // bounds locked.
  inner->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(10, inner->Width());
}

// A cell editor activated by a typed key starts its text with that key, the caret after it.
TEST_F(cxTextEditControlTest, AnInPlaceEditorActivatedByAKeyKeepsTheTypedCharacter) {
  TcxTextEdit* edit = NewEdit(10, 40, true);
  edit->SetEditValue(Variant(u"old value"));
  // Starts out null and is deleted at the end, which is harmless if activation leaves it null.
  TcxCustomEditData* data = nullptr;
  edit->ActivateByKey(u'n', data);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"n"), edit->Text());
  EXPECT_EQ(1, edit->SelStart());
  EXPECT_EQ(0, edit->SelLength());
  // Would replace the "n" if it were still selected. With an empty selection at 1 the keys are
  // added behind it and give "new".
  Type(u"ew");
  EXPECT_EQ(String(u"new"), edit->Text());
  delete data;
}

// With desktop composition on, an editor on glass has its inner edit paint
// through a buffer, and once more, buffered, after the edit asked its colours.
TEST_F(cxTextEditControlTest, OnGlassTheInnerEditRepaintsBufferedOnceAfterItsColours) {
  if (!cxDWMApi::IsDwmLoaded()) GTEST_SKIP() << "no composition library";
  // The entry point is a global function pointer. The lambda replacing it captures nothing, since
  // only such a lambda converts to a plain function pointer, and the guard puts the old one back
  // even when an assertion leaves the test early.
  auto saved = cxDWMApi::DwmIsCompositionEnabled;
  cxDWMApi::DwmIsCompositionEnabled = [](BOOL* AEnabled) -> HRESULT {
    *AEnabled = TRUE;
    return S_OK;
  };
  auto restore = ScopeExit([&] { cxDWMApi::DwmIsCompositionEnabled = saved; });
  ASSERT_TRUE(cxDWMApi::IsDwmCompositionActive());
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->SetText(u"glass");
  edit->SetOnGlass(true);
  const HWND inner = Inner(edit)->Handle();
  // Looks for the buffered paint message without taking it off the queue, so that asking does not
  // change what the next ProcessMessages finds.
  auto pending = [&] {
    MSG msg{};
    return PeekMessage(&msg, inner, cxContainer::CM_BUFFEREDPAINTONGLASS, cxContainer::CM_BUFFEREDPAINTONGLASS,
                       PM_NOREMOVE) != 0;
  };
  // Handles whatever creating the editor and putting it on glass has queued, so that a message
  // found later can only come from the colour requests below.
  Application->ProcessMessages();
  EXPECT_FALSE(pending());
  HDC dc = GetDC(inner);
  // Stands in for the edit asking its parent for colours while it paints. Two requests are sent in
  // a row, and a single pump must then leave nothing queued, so the buffered repaint does not keep
  // calling for another.
  SendMessage(inner, CN_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(inner));
  SendMessage(inner, CN_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(inner));
  ReleaseDC(inner, dc);
  EXPECT_TRUE(pending());
  Application->ProcessMessages();
  EXPECT_FALSE(pending());
  // The buffered paint shows the text.
  Inner(edit)->Repaint();
  Application->ProcessMessages();
  // The surface belongs to the form's window and is addressed by row and column from its own
  // corner. Each point of the inner edit is therefore turned into screen coordinates and the
  // surface's origin is subtracted. The mask drops the top byte, so a pixel counts as ink when its
  // colour is pure black.
  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, surface);
  const TPoint p = Inner(edit)->ClientToScreen(TPoint{0, 0});
  bool ink = false;
  for (Integer y = 0; y < Inner(edit)->Height() && !ink; ++y)
    for (Integer x = 0; x < Inner(edit)->Width() && !ink; ++x)
      ink = (surface->Pixels[size_t(p.Y + y - surface->Rect.Top) * size_t(surface->Rect.Width()) +
                             size_t(p.X + x - surface->Rect.Left)] &
             0xFFFFFF) == 0;
  EXPECT_TRUE(ink);
}

// A right-aligned editor shows its text at the right edge while it has no
// focus and types it left-aligned; without the switch the window itself is
// right-aligned and keeps the text at the right edge when focused.
TEST_F(cxTextEditControlTest, ARightAlignedTextShowsAtTheRightEdgeUnlessTypedLeftAligned) {
  // Finds the first and last column, counted from the inner edit's left edge, that hold a black
  // pixel. Without ink it gives MaxInt and -1, so a blank edit fails the check on the right edge.
  auto inkSpan = [&](TcxCustomTextEdit* AEdit) {
    Inner(AEdit)->Repaint();
    Application->ProcessMessages();
    const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
    const TPoint p = Inner(AEdit)->ClientToScreen(TPoint{0, 0});
    std::pair<Integer, Integer> span{MaxInt, -1};
    for (Integer y = 0; surface && y < Inner(AEdit)->Height(); ++y)
      for (Integer x = 0; x < Inner(AEdit)->Width(); ++x)
        if ((surface->Pixels[size_t(p.Y + y - surface->Rect.Top) * size_t(surface->Rect.Width()) +
                             size_t(p.X + x - surface->Rect.Left)] &
             0xFFFFFF) == 0) {
          span.first = std::min(span.first, x);
          span.second = std::max(span.second, x);
        }
    return span;
  };
  for (bool leftOnEditing : {true, false}) {
    SCOPED_TRACE(leftOnEditing);
    TcxTextEdit* edit = NewEdit(10, 10);
    edit->Properties()->SetUseLeftAlignmentOnEditing(leftOnEditing);
    edit->Properties()->SetAutoSelect(false);  // selected text would draw no black ink
    edit->Properties()->Alignment()->SetHorz(taRightJustify);
    edit->SetText(u"right");
    Application->ProcessMessages();
    const Integer width = Inner(edit)->Width();
    // Only without the switch does the native window carry the right-align style. With it the
    // window stays left-aligned, and the unfocused text must reach the right edge without help
    // from the window style.
    EXPECT_EQ(!leftOnEditing, (GetWindowLong(Inner(edit)->Handle(), GWL_STYLE) & ES_RIGHT) != 0);
    const auto unfocused = inkSpan(edit);
    // Ink must start in the right half and end within 6 pixels of the right edge: in an edit 140
    // pixels wide, the first column must be above 70 and the last at least 134.
    EXPECT_GT(unfocused.first, width / 2);
    EXPECT_GE(unfocused.second, width - 6);
    // Each pass saves under its own file name, so the second picture does not overwrite the first.
    EXPECT_TRUE(
        qvTest::SaveScreenToPng(*Drv, TRect{40, 40, 260, 120}, {Form->Handle()},
                                leftOnEditing ? "text-edit-right-unfocused.png" : "text-edit-right-window.png"));
    Focus(edit);
    const auto focused = inkSpan(edit);
    if (leftOnEditing)
      EXPECT_LT(focused.first, 4);
    else
      EXPECT_GT(focused.first, width / 2);
    // Moves the focus away before the editor is deleted, so that the next pass also starts with an
    // unfocused editor.
    Other->SetFocus();
    Application->ProcessMessages();
    delete edit;
  }
}

// A right click on an editor asks the editor for its context menu and goes
// no further: the form's own menu does not open over the editor.
TEST_F(cxTextEditControlTest, ARightClickAsksTheEditorAloneForAContextMenu) {
  TcxTextEdit* edit = NewEdit(10, 10);
  std::vector<std::string> asked;
  // The handler leaves its bool argument alone, so the form's silence comes from the editor and
  // not from a handler that claimed the click.
  edit->SetOnContextPopup([&](TObject*, TPoint, bool&) { asked.push_back("editor"); });
  Form->SetOnContextPopup([&](TObject*, TPoint, bool&) { asked.push_back("form"); });
  const TPoint p = Inner(edit)->ClientToScreen(TPoint{5, 5});
  Drv->Click(p.X, p.Y, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ((std::vector<std::string>{"editor"}), asked);
}

// The inner edit is shown only inside the rectangle its editor aligns its
// children in: in place that leaves the cell's top and bottom pixels to the
// cell, and a natively drawn combo leaves its right and bottom pixels to the
// frame.
TEST_F(cxTextEditControlTest, TheInnerEditShowsOnlyInsideTheChildAlignmentRectangle) {
  TcxTextEdit* edit = NewEdit(10, 10, true);
  // A cell shorter than a line of text: the inner edit reaches past it.
  edit->SetBounds(10, 10, 150, 12);
  Application->ProcessMessages();
  TWinControl* inner = Inner(edit);
  const TRect r = edit->ViewInfo()->ClientRect;
  // The test means something only if the inner edit really sticks out below the cell. Otherwise
  // there would be no rows to cut off.
  ASSERT_GT(inner->Top() + inner->Height(), r.Bottom);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  auto free = ScopeExit([&] { DeleteObject(region); });
  // GetWindowRgn answers ERROR for a window that has no region, so this also proves that the
  // editor has set one.
  ASSERT_NE(ERROR, GetWindowRgn(inner->Handle(), region));
  // Converts the cell's bottom into a row of the inner edit: one pixel goes to the cell's border,
  // the inner top is subtracted, and one more is taken because the bottom is exclusive. With a
  // bottom of 12 and an inner top of 0 the last visible row is 10, and row 11 is outside.
  const Integer lastRow = r.Bottom - 1 - inner->Top() - 1;
  EXPECT_TRUE(PtInRegion(region, 5, lastRow));
  EXPECT_FALSE(PtInRegion(region, 5, lastRow + 1));
}

// The application's dialogs show read-only editors with a given text.
TEST_F(cxTextEditControlTest, AFormDescriptionMakesAReadOnlyEditorWithItsText) {
  // ReadOnly comes before Text here, so the text must still be accepted from the description once
  // the editor is read-only. Only typing is refused.
  const std::string description =
      "object Dialog: TForm\n"
      "  object OutputFolder: TcxTextEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Properties.ReadOnly = True\n"
      "    Text = 'Videos/Converted'\n"
      "    Width = 200\n"
      "  end\n"
      "end\n";
  auto* dialog = new TForm(nullptr);
  std::unique_ptr<TForm> owner(dialog);
  ReadComponentFromText(UTF8ToString(description), dialog);
  auto* edit = dynamic_cast<TcxTextEdit*>(dialog->FindComponent(u"OutputFolder"));
  ASSERT_NE(nullptr, edit);
  dialog->Show();
  Application->ProcessMessages();
  EXPECT_EQ(String(u"Videos/Converted"), edit->Text());
  EXPECT_TRUE(edit->Properties()->ReadOnly());
  EXPECT_EQ(200, edit->Width());
  edit->InnerTextEdit()->GetControl()->SetFocus();
  Application->ProcessMessages();
  Type(u"x");
  EXPECT_EQ(String(u"Videos/Converted"), edit->Text());
}

}  // namespace

// What the stream gives the properties is taken in once, when loading ends.
TEST_F(cxTextEditControlTest, PropertiesReadWithTheEditorAreTakenInOnceLoaded) {
  RegisterClasses({TReadCountingTextEdit::StaticClass()});
  // Declared before the dialog, so it runs after the dialog is destroyed: no instance is left when
  // the class is unregistered.
  auto unregister = ScopeExit([] { UnRegisterClass(TReadCountingTextEdit::StaticClass()); });
  const std::string description =
      "object Dialog: TForm\n"
      "  object Counted: TReadCountingTextEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Properties.CharCase = ecUpperCase\n"
      "    Properties.MaxLength = 5\n"
      "    Properties.ReadOnly = True\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  auto* read = dynamic_cast<TReadCountingTextEdit*>(dialog->FindComponent(u"Counted"));
  ASSERT_NE(nullptr, read);
  dialog->Show();
  Application->ProcessMessages();
  EXPECT_EQ(0, read->ChangesWhileReading);
  EXPECT_TRUE(read->Properties()->ReadOnly());
  EXPECT_EQ(5, read->Properties()->MaxLength());
  Focus(read);
  // Typed into an editor that started empty, so a read-only flag held only by the properties, and
  // not by the edit box, would leave an "x".
  Type(u"x");
  EXPECT_EQ(String(), read->Text()) << "the read-only flag reached the edit box";
  // Changed afterwards, the properties are heard again.
  read->Properties()->SetReadOnly(false);
  // One input checks all three properties: the keys are accepted again, they turn to upper case,
  // and the seven letters stop at the maximum of 5 as "ABCDE".
  Type(u"abcdefg");
  EXPECT_EQ(String(u"ABCDE"), read->Text());
}

// Logs which of its handlers ran, and in what order. The handlers change none of their arguments,
// so docking proceeds as it would without them.
class TDockEditForm : public TForm {
  QV_CLASS(TDockEditForm, TForm)
 public:
  using TForm::TForm;
  std::vector<std::string> Log;
  void FolderStartDock(TObject*, TDragDockObject*&) { Log.push_back("start"); }
  void FolderEndDock(TObject*, TObject*, Integer, Integer) { Log.push_back("end"); }
  void FolderFocusChanged(TObject*) { Log.push_back("focus"); }
};
// Lists the handlers by name, so that an event line such as "OnEndDock = FolderEndDock" can be
// tied to a method on reading and written as that name on saving.
constexpr TMethodEntry DockEditFormMethods[] = {
    QV_METHOD(TDockEditForm, FolderStartDock),
    QV_METHOD(TDockEditForm, FolderEndDock),
    QV_METHOD(TDockEditForm, FolderFocusChanged),
};
QV_CLASS_IMPL_METHODS(TDockEditForm, TForm, DockEditFormMethods)

namespace {

TEST_F(cxTextEditControlTest, TheDockAndFocusEventsArePublished) {
  RegisterClass(TDockEditForm::StaticClass());
  const String text =
      u"object Dialog: TDockEditForm\n"
      u"  object OutputFolder: TcxTextEdit\n"
      u"    Text = 'Videos'\n"
      u"    OnEndDock = FolderEndDock\n"
      u"    OnFocusChanged = FolderFocusChanged\n"
      u"    OnStartDock = FolderStartDock\n"
      u"  end\n"
      u"end\n";
  // The form is created here as the root to be filled, and the unique_ptr takes it over on the
  // next line.
  auto* dialog = static_cast<TDockEditForm*>(ReadComponentFromText(text, new TDockEditForm(nullptr)));
  std::unique_ptr<TForm> owner(dialog);
  auto* edit = static_cast<TcxTextEdit*>(dialog->FindComponent(u"OutputFolder"));
  ASSERT_NE(nullptr, edit);
  dialog->Show();
  Application->ProcessMessages();
  // With the drag kind set to docking, BeginDrag raises the dock events instead of the plain drag
  // ones. The true argument starts it at once, without waiting for the mouse to move, and
  // cancelling still has to report the end.
  edit->SetDragKind(dkDock);
  edit->BeginDrag(true);
  CancelDrag();
  // Shown, the dialog gives its only editor the focus.
  EXPECT_EQ((std::vector<std::string>{"focus", "start", "end"}), dialog->Log);
  TMemoryStream stream;
  WriteComponentToStream(&stream, dialog);
  // The stream is binary and may hold zero bytes, so the string is built from pointer and size
  // instead of up to a terminator.
  const String back = ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  EXPECT_NE(String::npos, back.find(u"OnStartDock = FolderStartDock"));
  EXPECT_NE(String::npos, back.find(u"OnEndDock = FolderEndDock"));
  EXPECT_NE(String::npos, back.find(u"OnFocusChanged = FolderFocusChanged"));
  // Frees the form before its class is unregistered. Left to the end of the scope, the form would
  // outlive the registration.
  owner.reset();
  UnRegisterClass(TDockEditForm::StaticClass());
}

}  // namespace

namespace {

// A spell checker as one would install itself: it writes down what the
// editors tell it.
class TRecordingSpellChecker : public IzqSpellCheckerHook {
 public:
  std::vector<std::string> Events;
  // The inner control named by the last EditEnter, or null if none has come.
  TWinControl* EnteredInner = nullptr;
  void EditEnter(TWinControl*, TWinControl* AInnerControl) override {
    EnteredInner = AInnerControl;
    Events.push_back("enter");
  }
  void EditExit(TWinControl*) override { Events.push_back("exit"); }
  // Key codes are written as numbers and typed characters as themselves, so the letter a gives
  // "down 65", "press a" and "up 65".
  void EditKeyDown(TWinControl*, WORD AKey, TShiftState) override { Events.push_back("down " + std::to_string(AKey)); }
  void EditKeyPress(TWinControl*, Char AKey) override { Events.push_back(std::string("press ") + char(AKey)); }
  void EditKeyUp(TWinControl*, WORD AKey, TShiftState) override { Events.push_back("up " + std::to_string(AKey)); }
  void EditDestroying(TWinControl*) override { Events.push_back("destroying"); }
};

}  // namespace

TEST_F(cxTextEditControlTest, AnInstalledSpellCheckerHearsOfFocusKeysAndDestruction) {
  TRecordingSpellChecker checker;
  cxControls::SpellChecker = &checker;
  // The hook is a global pointer to a local object. The guard is declared after the checker and so
  // runs first, which clears the pointer before the checker is gone.
  auto uninstall = ScopeExit([] { cxControls::SpellChecker = nullptr; });
  TcxTextEdit* edit = NewEdit(10, 10);
  const POINT at = [&] {
    POINT p{20, 10};
    ClientToScreen(edit->Handle(), &p);
    return p;
  }();
  // A real click gives the editor the focus here, instead of the Focus helper, so "enter" must
  // come from the mouse path. The point lies inside the editor's client area and is converted to
  // screen coordinates for the driver.
  Drv->MoveMouse(at.X, at.Y);
  Drv->PressButton();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  Type(u"a");
  Leave();
  // Must come before the delete, since it asks the live editor for its inner control.
  EXPECT_EQ(checker.EnteredInner, Inner(edit)) << "entering names the inner edit";
  delete edit;
  const std::vector<std::string> want = {"enter", "down 65", "press a", "up 65", "exit", "destroying"};
  EXPECT_EQ(want, checker.Events);
}

// The editor's windows are its own and its inner edit; a spell checker may
// claim one of its windows for the editor too.
TEST_F(cxTextEditControlTest, AnEditorsWindowsAreItsOwnAndTheSpellCheckersForIt) {
  TcxTextEdit* edit = NewEdit(10, 10);
  TcxTextEdit* other = NewEdit(10, 60);
  EXPECT_TRUE(edit->IsChildWindow(edit->Handle()));
  EXPECT_TRUE(edit->IsChildWindow(Inner(edit)->Handle()));
  EXPECT_FALSE(edit->IsChildWindow(other->Handle()));
  EXPECT_FALSE(edit->IsChildWindow(Inner(other)->Handle()));
  // Claims one window for one editor only. Both must match, so the claim on the other editor's
  // window makes it a child of the first editor but does not work the other way round.
  struct TClaimingChecker : TRecordingSpellChecker {
    HWND Claimed = nullptr;
    TWinControl* For = nullptr;
    bool IsOwnWindow(TWinControl* AEdit, HWND AWnd) override { return AEdit == For && AWnd == Claimed; }
  } checker;
  checker.Claimed = other->Handle();
  checker.For = edit;
  cxControls::SpellChecker = &checker;
  auto uninstall = ScopeExit([] { cxControls::SpellChecker = nullptr; });
  EXPECT_TRUE(edit->IsChildWindow(other->Handle()));
  EXPECT_FALSE(other->IsChildWindow(edit->Handle()));
}

TEST_F(cxTextEditControlTest, ASpellCheckersCorrectionReplacesTheSelectionAndPostsWhenAsked) {
  TcxTextEdit* edit = NewEdit(10, 10);
  edit->SetEditValue(Variant(String(u"teh cat")));
  Focus(edit);
  edit->SetSelStart(0);
  edit->SetSelLength(3);
  // The calls go through the interface a spell checker would hold, not through the editor's own
  // type.
  IzqSpellCheckerControl* control = edit;
  EXPECT_FALSE(control->IsSpellCheckable());
  // With false the selected "teh" is replaced and the editor is marked as modified. With true,
  // further down, the new text is also the edit value at once, without the focus leaving.
  control->ApplySpellCheckerText(u"the", false);
  EXPECT_EQ(String(u"the cat"), edit->Text());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // In "the cat" the second word starts at 4 and is 3 long, so the correction gives "the dog".
  edit->SetSelStart(4);
  edit->SetSelLength(3);
  control->ApplySpellCheckerText(u"dog", true);
  EXPECT_EQ(String(u"the dog"), VarToStr(edit->EditValue()));
  control->ApplyValue(Variant(String(u"a value")));
  EXPECT_EQ(String(u"a value"), VarToStr(edit->EditValue()));
  control->SetIsBarControl(true);
  EXPECT_TRUE(edit->IsBarControl());
}

// A form whose handlers the editors' events name in a form description.
class TEditorKindsForm : public TForm {
  QV_CLASS(TEditorKindsForm, TForm)
 public:
  using TForm::TForm;
  void EditorClick(TObject*) {}
  void EditorKeyPress(TObject*, Char&) {}
  void EditorMouseEnter(TObject*) {}
};
constexpr TMethodEntry EditorKindsFormMethods[] = {
    QV_METHOD(TEditorKindsForm, EditorClick),
    QV_METHOD(TEditorKindsForm, EditorKeyPress),
    QV_METHOD(TEditorKindsForm, EditorMouseEnter),
};
QV_CLASS_IMPL_METHODS(TEditorKindsForm, TForm, EditorKindsFormMethods)

namespace {

class cxTextEditorKindsFormTest : public EditorFormFixture {
 protected:
  void SetUp() override {
    StartForm([] {
      cxDropDownEdit::RegisterUnit();
      cxButtonEdit::RegisterUnit();
    });
    RegisterClass(TEditorKindsForm::StaticClass());
  }
  // Unregisters the form class first and then lets the base fixture clean up, the reverse of
  // SetUp.
  void TearDown() override {
    UnRegisterClass(TEditorKindsForm::StaticClass());
    EditorFormFixture::TearDown();
  }
};

// Every published text editor kind keeps its control settings and events
// when a form is saved and read again.
TEST_F(cxTextEditorKindsFormTest, EveryKindKeepsItsControlSettingsAndEventsInAFormDescription) {
  // Pairs the class name expected after reading with the factory that makes that kind, so one test
  // body serves all five.
  const struct {
    const char* Kind;
    TcxCustomEdit* (*Make)(TComponent*, bool);
  } kinds[] = {{"TcxTextEdit", &TcxTextEdit::New},
               {"TcxMaskEdit", &TcxMaskEdit::New},
               {"TcxButtonEdit", &TcxButtonEdit::New},
               {"TcxComboBox", &TcxComboBox::New},
               {"TcxPopupEdit", &TcxPopupEdit::New}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Kind);
    String text;
    {
      // The first form lives only in this block. It is gone before the text is read back, so the
      // second form cannot lean on anything from the first.
      std::unique_ptr<TEditorKindsForm> form(new TEditorKindsForm(nullptr));
      form->SetName(u"Dialog");
      // The menu needs a name, because the description refers to it as "PopupMenu = EditorMenu".
      auto* menu = new TPopupMenu(form.get());
      menu->SetName(u"EditorMenu");
      auto* edit = static_cast<TcxCustomTextEdit*>(kind.Make(form.get(), false));
      edit->SetName(u"Editor");
      edit->SetParent(form.get());
      cxPublished::GiveSettings(edit);
      edit->SetAutoSize(false);
      edit->Constraints()->SetMaxWidth(300);
      edit->SetDragCursor(crHandPoint);
      edit->SetDragKind(dkDock);
      edit->SetEnabled(false);
      edit->SetParentColor(true);
      edit->SetParentFont(false);
      edit->SetParentShowHint(false);
      edit->SetPopupMenu(menu);
      edit->SetVisible(false);
      edit->SetOnClick(TNotifyEvent(form.get(), &TEditorKindsForm::EditorClick));
      edit->SetOnKeyPress(TKeyPressEvent(form.get(), &TEditorKindsForm::EditorKeyPress));
      edit->SetOnMouseEnter(TNotifyEvent(form.get(), &TEditorKindsForm::EditorMouseEnter));
      TMemoryStream stream;
      WriteComponentToStream(&stream, form.get());
      text = ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
    }
    // The handler names are checked in the text itself, since after reading the events are tested
    // only for being assigned.
    for (const char16_t* line : {u"OnClick = EditorClick", u"OnKeyPress = EditorKeyPress",
                                 u"OnMouseEnter = EditorMouseEnter", u"PopupMenu = EditorMenu"})
      EXPECT_NE(String::npos, text.find(line)) << StringToUTF8(line);
    std::unique_ptr<TEditorKindsForm> back(
        static_cast<TEditorKindsForm*>(ReadComponentFromText(text, new TEditorKindsForm(nullptr))));
    auto* edit = cxPublished::FindWithSettings<TcxCustomTextEdit>(back.get(), u"Editor");
    ASSERT_NE(nullptr, edit) << StringToUTF8(text);
    EXPECT_EQ(String(UTF8ToString(kind.Kind)), edit->ClassName());
    EXPECT_FALSE(edit->AutoSize());
    EXPECT_EQ(300, edit->Constraints()->MaxWidth());
    EXPECT_EQ(crHandPoint, edit->DragCursor());
    EXPECT_EQ(dkDock, edit->DragKind());
    EXPECT_FALSE(edit->Enabled());
    EXPECT_TRUE(edit->ParentColor());
    EXPECT_FALSE(edit->ParentFont());
    EXPECT_FALSE(edit->ParentShowHint());
    // The menu must be the one belonging to the newly read form, which shows that the reference
    // was resolved by name within it.
    EXPECT_EQ(back->FindComponent(u"EditorMenu"), edit->PopupMenu());
    EXPECT_FALSE(edit->Visible());
    EXPECT_TRUE(static_cast<bool>(edit->OnClick()));
    EXPECT_TRUE(static_cast<bool>(edit->OnKeyPress()));
    EXPECT_TRUE(static_cast<bool>(edit->OnMouseEnter()));
    cxPublished::ExpectPublished(edit, cxPublished::TextEditorSettings({u"TextHint"}));
  }
}

}  // namespace
