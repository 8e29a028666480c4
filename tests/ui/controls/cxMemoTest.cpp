/*
 * Exercises a memo editor on a live form through clicks, keys and window messages, then compares
 * its text, value, size, form data and painted pixels. Tests that need a window create a memo on
 * the fixture's form, click into it so its inner edit control takes the typing, and read the inner
 * text straight away. The edit value is read once focus has left, so a test that types must call
 * Leave before comparing it. Settings that need no window are tested on bare properties objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/NumConv.h"
#include "core/Classes.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "ui/controls/cxMemo.h"
#include "ui/editors/cxEditUtils.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/cxDrawTextUtils.h"
#include "ui/foundation/cxGraphics.h"

namespace {

class cxMemoTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&cxMemo::RegisterUnit, 260, 200); }
  // The form goes to the constructor and also becomes the parent. The tests here never delete the
  // memo. Messages are pumped before returning, so callers measure and click a memo that is
  // already laid out.
  TcxMemo* NewMemo(Integer X, Integer Y) {
    auto* memo = new TcxMemo(Form);
    memo->SetParent(Form);
    memo->SetLeft(X);
    memo->SetTop(Y);
    Application->ProcessMessages();
    return memo;
  }
  static TWinControl* InnerOf(TcxCustomMemo* AMemo) { return AMemo->InnerTextEdit()->GetControl(); }
  // Clicks into the memo where its text is drawn, as a user focuses it.
  void ClickInto(TcxCustomMemo* AMemo) {
    // The point lies near the bottom right corner: for the default 185 by 89 memo it is (165, 77).
    // The click may therefore put the caret anywhere in the text, and tests that care about the
    // caret set it themselves.
    const TPoint p = AMemo->ClientToScreen(TPoint{AMemo->Width() - 20, AMemo->Height() - 12});
    Drv->Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  // Reads the inner control rather than the edit value, so typing can be checked while the memo
  // still has focus.
  static String MemoText(TcxCustomMemo* AMemo) { return InnerOf(AMemo)->Text(); }
};

TEST_F(cxMemoTest, ANewMemoIs185By89AndItsKindIsRegistered) {
  TcxMemo* memo = NewMemo(10, 10);
  EXPECT_EQ(185, memo->Width());
  EXPECT_EQ(89, memo->Height());
  EXPECT_NE(nullptr, memo->InnerMemo());
  EXPECT_TRUE(memo->ActiveProperties()->IsMultiLine());
  EXPECT_FALSE(memo->ActiveProperties()->AutoSelect());
  EXPECT_EQ(taTopJustify, memo->ActiveProperties()->Alignment()->Vert());
  TcxRegisteredClasses* registry = cxEdit::GetEditPropertiesRegistry();
  EXPECT_EQ(String(u"Memo"), registry->GetDescriptionByClass(TcxMemoProperties::StaticClass()));
  EXPECT_EQ(TcxFilterMemoHelper::Class(),
            cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxMemoProperties::StaticClass()));
}

TEST_F(cxMemoTest, TheShortDisplayTextIsTheFirstLineCutTo250Characters) {
  TcxMemoProperties properties;
  // Value is what the memo holds and Short the expected one-line form. A lone carriage return ends
  // the first line just as a full break does, so "one\rtwo" gives "one", and 300 characters are
  // cut to 250.
  struct TCase {
    String Value, Short;
  } cases[] = {
      {u"first line\r\nsecond line", u"first line"},
      {String(300, u'x'), String(250, u'x')},
      {u"one\rtwo", u"one"},
      {u"", u""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Short, properties.GetDisplayText(Variant(c.Value))) << c.Value.size();
    // With true as the second argument the text comes back whole, line breaks and all 300
    // characters included.
    EXPECT_EQ(c.Value, properties.GetDisplayText(Variant(c.Value), true));
  }
}

TEST_F(cxMemoTest, SettingsAreKeptInRangeAndCopiedTogether) {
  TcxMemoProperties source;
  // A negative count is stored as 0, the same as having no line count.
  source.SetVisibleLineCount(-3);
  EXPECT_EQ(0, source.VisibleLineCount());
  source.SetVisibleLineCount(3);
  source.SetScrollBars(TScrollStyle::ssBoth);
  // Returns and word wrap are on in a new memo, as the typing and size tests show, so finding them
  // false in the copy proves that Assign carried them over.
  source.SetWantReturns(false);
  source.SetWantTabs(true);
  source.SetWordWrap(false);
  source.SetMaxLength(7);
  TcxMemoProperties copy;
  copy.Assign(&source);
  EXPECT_EQ(3, copy.VisibleLineCount());
  EXPECT_EQ(TScrollStyle::ssBoth, copy.ScrollBars());
  EXPECT_FALSE(copy.WantReturns());
  EXPECT_TRUE(copy.WantTabs());
  EXPECT_TRUE(copy.AcceptsTabKey());
  EXPECT_FALSE(copy.WordWrap());
  EXPECT_EQ(7, copy.MaxLength());
}

// Painted cells wrap only when no horizontal scroll bar asks for long lines.
TEST_F(cxMemoTest, PaintedTextWrapsByWordWrapAndTheScrollBars) {
  using namespace cxDrawTextUtils;
  // Wraps is the expected outcome for a pair of settings. Word wrap with both bars gives false,
  // and the last row shows that a vertical bar alone does not bring wrapping back once word wrap
  // is off.
  struct TCase {
    TScrollStyle Bars;
    bool WordWrap, Wraps;
  } cases[] = {
      {TScrollStyle::ssNone, true, true},        {TScrollStyle::ssVertical, true, true},
      {TScrollStyle::ssHorizontal, true, false}, {TScrollStyle::ssBoth, true, false},
      {TScrollStyle::ssVertical, false, false},
  };
  for (const TCase& c : cases) {
    TcxMemoProperties properties;
    properties.SetScrollBars(c.Bars);
    properties.SetWordWrap(c.WordWrap);
    properties.SetMemoAlignment(taRightJustify);
    auto* viewData = static_cast<TcxCustomMemoViewData*>(TcxCustomMemoViewData::New(&properties, true, nullptr));
    const Cardinal flags = viewData->GetDrawTextFlags();
    // The view data belongs to the test. The flags are a plain number copied out beforehand, so
    // they stay valid after the delete.
    delete viewData;
    EXPECT_EQ(c.Wraps, (flags & CXTO_WORDBREAK) != 0) << int(c.Bars) << c.WordWrap;
    EXPECT_EQ(c.Wraps, (flags & CXTO_CHARBREAK) != 0);
    EXPECT_NE(0u, flags & CXTO_EDITCONTROL);
    EXPECT_NE(0u, flags & CXTO_EXPANDTABS);
    EXPECT_EQ(0u, flags & CXTO_SINGLELINE);
    // The mask keeps the two alignment bits; without it the other flags set above would make the
    // comparison fail.
    EXPECT_EQ(CXTO_RIGHT, flags & 0x3);
  }
}

TEST_F(cxMemoTest, EnterBreaksTheLineAsWantReturnsSays) {
  TcxMemo* memo = NewMemo(10, 10);
  ClickInto(memo);
  Type(u"ab");
  Key(VK_RETURN);
  Type(u"cd");
  EXPECT_EQ(String(u"ab\r\ncd"), MemoText(memo));
  EXPECT_EQ(2, memo->Lines()->Count());
  // X is the column and Y the line, both counted from 0: the caret stands after "cd" on the second
  // line.
  EXPECT_EQ((TPoint{2, 1}), memo->CaretPos());
  Leave();
  EXPECT_EQ(Variant(String(u"ab\r\ncd")), memo->EditValue());

  memo->Properties()->SetWantReturns(false);
  ClickInto(memo);
  // The click decides where the caret lands, so it is put back at the end of "cd" before Enter is
  // tried.
  memo->SetCaretPos(TPoint{2, 1});
  Key(VK_RETURN);
  EXPECT_EQ(String(u"ab\r\ncd"), MemoText(memo)) << "Enter alone makes no line";
  KeyWith(VK_CONTROL, VK_RETURN);
  Type(u"e");
  EXPECT_EQ(String(u"ab\r\ncd\r\ne"), MemoText(memo));
}

// In a cell, Enter that makes a line stays in the memo; the cell's owner
// sees only the keys the memo does not turn into lines.
TEST_F(cxMemoTest, InPlaceEnterMakesALineWithoutReachingTheOwner) {
  // The second argument makes this an in-place memo, the kind used inside a cell.
  auto* memo = new TcxMemo(Form, true);
  memo->SetParent(Form);
  memo->SetBounds(10, 10, 150, 80);
  std::vector<WORD> ownerKeys;
  // Stands in for the cell's owner by noting the keys that reach it. Letters are noted too, which
  // is why the checks count VK_RETURN instead of looking at the size of the list.
  memo->SetOnKeyDown([&](TObject*, WORD& Key, TShiftState) { ownerKeys.push_back(Key); });
  Application->ProcessMessages();
  ClickInto(memo);
  Type(u"a");
  Key(VK_RETURN);
  Type(u"b");
  EXPECT_EQ(String(u"a\r\nb"), MemoText(memo));
  EXPECT_EQ(0, std::count(ownerKeys.begin(), ownerKeys.end(), WORD(VK_RETURN)));
  KeyWith(VK_CONTROL, VK_RETURN);
  EXPECT_EQ(String(u"a\r\nb\r\n"), MemoText(memo)) << "Ctrl+Enter takes the ordinary path and breaks the line too";

  memo->Properties()->SetWantReturns(false);
  // Drops what the earlier keys left behind, so the next count covers a single Enter.
  ownerKeys.clear();
  Key(VK_RETURN);
  EXPECT_EQ(1, std::count(ownerKeys.begin(), ownerKeys.end(), WORD(VK_RETURN))) << "a plain Enter is the owner's";
  EXPECT_EQ(String(u"a\r\nb\r\n"), MemoText(memo));
  ownerKeys.clear();
  KeyWith(VK_CONTROL, VK_RETURN);
  Type(u"c");
  EXPECT_EQ(0, std::count(ownerKeys.begin(), ownerKeys.end(), WORD(VK_RETURN)));
  // The text already ended in a break. The plain Enter added nothing and Ctrl+Enter added a second
  // break, which leaves an empty line before "c".
  EXPECT_EQ(String(u"a\r\nb\r\n\r\nc"), MemoText(memo));
}

TEST_F(cxMemoTest, VisibleLineCountSizesAStandAloneMemo) {
  TcxMemo* memo = NewMemo(10, 10);
  EXPECT_EQ(89, memo->Height()) << "no auto size without a line count";
  memo->Properties()->SetVisibleLineCount(3);
  memo->SetAutoSize(true);
  Application->ProcessMessages();
  const Integer three = memo->Height();
  memo->Properties()->SetVisibleLineCount(6);
  Application->ProcessMessages();
  const Integer six = memo->Height();
  TcxScreenCanvas canvas;
  // The lines must be measured in the memo's own font, or the expected heights would not match.
  canvas.Font()->Assign(memo->Style()->Font());
  const Integer lineHeight = canvas.TextHeight(u"Zg");
  // Subtracting the two heights cancels the borders. With a line height of 13 the difference is
  // 39, whatever the frame takes.
  EXPECT_EQ(3 * lineHeight, six - three);
  EXPECT_GE(three, 4 + 3 * lineHeight);
  memo->Properties()->SetScrollBars(TScrollStyle::ssBoth);
  Application->ProcessMessages();
  // The horizontal bar takes room at the bottom, so the automatic height grows by the bar's height
  // to keep six lines visible.
  EXPECT_EQ(six + GetSystemMetrics(SM_CYHSCROLL), memo->Height());
}

TEST_F(cxMemoTest, LinesAndSettingsSurviveTheFormData) {
  // The reader creates components from the class names in the stream, so the class has to be
  // registered before the form is read back.
  RegisterClasses({TcxMemo::StaticClass()});
  auto writeForm = std::make_unique<TForm>(nullptr);
  writeForm->SetName(u"Notes");
  auto* written = new TcxMemo(writeForm.get());
  written->SetParent(writeForm.get());
  written->SetName(u"Comment");
  written->Lines()->Add(u"first");
  written->Lines()->Add(u"second");
  written->Properties()->SetScrollBars(TScrollStyle::ssVertical);
  written->Properties()->SetWantTabs(true);
  written->Properties()->SetWordWrap(false);
  written->Properties()->SetMemoAlignment(taCenter);
  TMemoryStream stream;
  WriteComponentToStream(&stream, writeForm.get());
  // The written form is gone before reading starts, so the memo found later can owe nothing to it.
  writeForm.reset();
  stream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&stream, &text);
  // The length is passed explicitly because the stream's memory need not end in a null character.
  const std::string written_text(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  EXPECT_NE(std::string::npos, written_text.find("Alignment = taCenter")) << written_text;
  EXPECT_EQ(std::string::npos, written_text.find("AutoSelect")) << written_text;
  // The conversion to text has read the stream to its end, so it is rewound for the second reader.
  stream.SetPosition(0);
  auto readForm = std::make_unique<TForm>(nullptr);
  ReadComponentFromStream(&stream, readForm.get());
  auto* read = dynamic_cast<TcxMemo*>(readForm->FindComponent(u"Comment"));
  ASSERT_NE(nullptr, read);
  ASSERT_EQ(2, read->Lines()->Count());
  EXPECT_EQ(String(u"second"), read->Lines()->Strings(1));
  // Each added line brings its own break, so the value ends in one although the count is 2.
  EXPECT_EQ(Variant(String(u"first\r\nsecond\r\n")), read->EditValue());
  EXPECT_EQ(TScrollStyle::ssVertical, read->Properties()->ScrollBars());
  // The settings must reach the inner control as well as the properties object, since that control
  // does the editing.
  EXPECT_EQ(TScrollStyle::ssVertical, read->InnerMemo()->GetScrollBars());
  EXPECT_TRUE(read->InnerMemo()->GetWantTabs());
  EXPECT_FALSE(read->InnerMemo()->GetWordWrap());
  EXPECT_EQ(taCenter, read->Properties()->MemoAlignment());
}

// Sizes come from the memo's text flags: wrapped at the width, a trailing
// line break counting as a line while editing.
TEST_F(cxMemoTest, ContentSizesCountWrappedAndTrailingLines) {
  TcxMemo* memo = NewMemo(10, 10);
  std::unique_ptr<TcxCustomEditViewData> viewData(memo->CreateEditViewData());
  TcxCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  TcxEditSizeProperties size;
  size.Width = 60;
  const Integer one = viewData->GetEditContentSize(canvas, Variant(String(u"a")), size).cy;
  const Integer two = viewData->GetEditContentSize(canvas, Variant(String(u"a\r\nb")), size).cy;
  // The difference of the two sizes is the height of one line, free of any fixed margin. If one
  // line gives 17 and two give 30, a line is 13.
  const Integer line = two - one;
  EXPECT_GT(line, 0);
  EXPECT_EQ(one, viewData->GetEditContentSize(canvas, Variant(String(u"a\r\n")), size).cy);
  EXPECT_EQ(two, viewData->GetEditingContentSize(canvas, Variant(String(u"a\r\n")), size).cy);
  const String words = u"many short words that do not fit";
  // At a width of 60 the words must take three lines or more, which is at least 43 with those
  // numbers.
  EXPECT_GE(viewData->GetEditContentSize(canvas, Variant(words), size).cy, one + 2 * line) << "wrapped";
  memo->Properties()->SetVisibleLineCount(2);
  // New view data is made after the line count is set. The same long text must now measure exactly
  // as two lines.
  std::unique_ptr<TcxCustomEditViewData> limited(memo->CreateEditViewData());
  EXPECT_EQ(two, limited->GetEditContentSize(canvas, Variant(words), size).cy) << "at most VisibleLineCount lines";
}

// Text changes that bypass the keyboard still ask the editing rules.
TEST_F(cxMemoTest, RefusedEditingDropsReplacingAndClearing) {
  TcxMemo* memo = NewMemo(10, 10);
  memo->SetEditValue(Variant(String(u"keep")));
  bool allow = false;
  // The handler refers to the variable itself, so setting it to true later permits editing without
  // a new handler.
  memo->SetOnEditing([&](TObject*, bool& CanEdit) { CanEdit = allow; });
  ClickInto(memo);
  // Messages go straight to the inner window, so no key handling stands between them and the text.
  const HWND wnd = InnerOf(memo)->Handle();
  const String added = u"x";
  SendMessage(wnd, EM_SETSEL, 0, 2);
  SendMessage(wnd, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(added.c_str()));
  // Characters 0 to 2 are selected, so a clear that got through would leave "ep".
  SendMessage(wnd, WM_CLEAR, 0, 0);
  memo->SetSelText(u"y");
  Application->ProcessMessages();
  EXPECT_EQ(String(u"keep"), MemoText(memo));

  // Editing is now permitted by the handler, which leaves read-only as the one reason to refuse.
  allow = true;
  memo->Properties()->SetReadOnly(true);
  SendMessage(wnd, EM_SETSEL, 0, 2);
  SendMessage(wnd, WM_CLEAR, 0, 0);
  EXPECT_EQ(String(u"keep"), MemoText(memo)) << "read-only";
  memo->Properties()->SetReadOnly(false);
  SendMessage(wnd, EM_SETSEL, 0, 2);
  SendMessage(wnd, WM_CLEAR, 0, 0);
  EXPECT_EQ(String(u"ep"), MemoText(memo));
  Leave();
  EXPECT_EQ(Variant(String(u"ep")), memo->EditValue());
}

TEST_F(cxMemoTest, CtrlASelectsEveryLine) {
  TcxMemo* memo = NewMemo(10, 10);
  ClickInto(memo);
  KeyWith(VK_CONTROL, 'A');
  EXPECT_EQ(0, memo->SelLength()) << "an empty memo";
  Type(u"one");
  Key(VK_RETURN);
  Type(u"two");
  KeyWith(VK_CONTROL, 'A');
  EXPECT_EQ(0, memo->SelStart());
  // The break counts as two characters: 3 + 2 + 3 = 8.
  EXPECT_EQ(8, memo->SelLength());
  Type(u"x");
  EXPECT_EQ(String(u"x"), MemoText(memo));
}

TEST_F(cxMemoTest, ReplacedTextGetsItsReversedLineBreaksTurnedRound) {
  TcxMemo* memo = NewMemo(10, 10);
  ClickInto(memo);
  const String text = u"a\n\rb";
  SendMessage(InnerOf(memo)->Handle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
  Application->ProcessMessages();
  // The reversed pair turns into two full breaks, so the three lines are "a", an empty one and
  // "b".
  EXPECT_EQ(String(u"a\r\n\r\nb"), MemoText(memo));
  EXPECT_EQ(3, memo->Lines()->Count());
}

TEST_F(cxMemoTest, ASelectedTextReplacementStopsAtMaxLength) {
  TcxMemo* memo = NewMemo(10, 10);
  memo->Properties()->SetMaxLength(10);
  ClickInto(memo);
  Type(u"12345678");
  memo->SetSelText(u"abcdef");
  // Eight of the ten places are taken, so two of the six new characters fit.
  EXPECT_EQ(String(u"12345678ab"), MemoText(memo));
  memo->SetSelText(u"zz");
  EXPECT_EQ(String(u"12345678ab"), MemoText(memo)) << "a full memo takes nothing";
  // Replacing a selection with nothing must work even when the memo is full; removing "12" leaves
  // eight characters.
  memo->SetSelection(0, 2);
  memo->SetSelText(u"");
  EXPECT_EQ(String(u"345678ab"), MemoText(memo));
  Leave();
  EXPECT_EQ(Variant(String(u"345678ab")), memo->EditValue());
}

TEST_F(cxMemoTest, AWrappedMemoWithItsScrollBarIsDrawn) {
  TcxMemo* memo = NewMemo(10, 10);
  memo->Properties()->SetScrollBars(TScrollStyle::ssVertical);
  memo->SetWidth(150);
  Application->ProcessMessages();
  ClickInto(memo);
  Type(u"A memo wraps its long lines at the width of the editor.");
  Key(VK_RETURN);
  Type(u"Second paragraph.");
  Leave();
  EXPECT_EQ(TScrollStyle::ssVertical, memo->InnerMemo()->GetScrollBars());
  EXPECT_TRUE(GetWindowLong(InnerOf(memo)->Handle(), GWL_STYLE) & WS_VSCROLL);
  ASSERT_NE(nullptr, memo->VScrollBar());
  EXPECT_TRUE(memo->VScrollBar()->Visible()) << "the editor's own bar stands over the native one";

  TcxMemo* both = NewMemo(170, 10);
  both->SetWidth(130);
  both->Properties()->SetScrollBars(TScrollStyle::ssBoth);
  // Twelve long lines overflow the memo both ways, so both bars have a reason to show.
  for (int i = 1; i <= 12; ++i) both->Lines()->Add(u"Line " + IntToStr(i) + u" is longer than the memo is wide");
  Application->ProcessMessages();
  ASSERT_NE(nullptr, both->HScrollBar());
  EXPECT_TRUE(both->HScrollBar()->Visible());
  EXPECT_TRUE(both->VScrollBar()->Visible());
  // A click on the own bar's lower arrow scrolls the memo a line.
  const TRect bar = both->VScrollBar()->BoundsRect();
  // Aims at the middle of the bar's width, 4 pixels above its bottom edge, and converts the point
  // to screen coordinates for the click.
  const TPoint arrow = both->ClientToScreen(TPoint{(bar.Left + bar.Right) / 2, bar.Bottom - 4});
  Drv->Click(arrow.X, arrow.Y);
  Application->ProcessMessages();
  // Lines are counted from 0, so 1 means the first line has scrolled out. The editor's own bar
  // must then report the same position.
  EXPECT_EQ(1, SendMessage(InnerOf(both)->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_EQ(1, both->VScrollBar()->Position());
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "memo-wrapped.png"));
}

// The native multi-line edit lays its text out from its own top-left
// corner, so the inner memo covers the client area exactly: the first line
// shows whole inside the border the editor draws, not cut at its top.
TEST_F(cxMemoTest, TheFirstLineShowsWholeInsideTheBorder) {
  TcxMemo* memo = NewMemo(10, 10);
  memo->Lines()->Add(u"WWW");
  ClickInto(memo);
  const THeadlessDriver::TSurface* surface = Drv->SurfaceOf(Form->Handle());
  ASSERT_NE(nullptr, surface);
  const TRect client = memo->ViewInfo()->ClientRect;
  const TPoint origin = memo->ClientToScreen(TPoint{0, 0});
  // The start value 999 lies below the scanned rows, so the first dark pixel replaces it.
  Integer inside = 0, outside = 0, top = 999;
  for (Integer y = 0; y < 24; ++y)
    for (Integer x = 0; x < 40; ++x) {
      // Turns a memo coordinate into a surface one: add the memo's screen origin, then take off
      // the surface's own corner. With an origin of 62 and a surface starting at 50, x = 3 becomes
      // 15.
      const Integer sx = origin.X + x - surface->Rect.Left, sy = origin.Y + y - surface->Rect.Top;
      const uint32_t p = surface->Pixels[size_t(sy) * size_t(surface->Rect.Width()) + size_t(sx)];
      // A pixel counts as ink when red, green and blue are all below 0x60, so black counts and a
      // pixel with one brighter channel is skipped.
      if (((p >> 16) & 0xFF) >= 0x60 || ((p >> 8) & 0xFF) >= 0x60 || (p & 0xFF) >= 0x60) continue;
      const bool in = x >= client.Left && x < client.Right && y >= client.Top && y < client.Bottom;
      ++(in ? inside : outside);
      top = std::min(top, y);
    }
  EXPECT_GT(inside, 10) << "the text is drawn";
  EXPECT_EQ(0, outside) << "no text on or outside the border";
  // A glyph cell starts with the font's leading: ink right at the client
  // area's top edge is a line cut off above it.
  EXPECT_GT(top, client.Top);
  // The picture is not compared with anything; the check covers the saving alone.
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "memo-first-line.png"));
}

}  // namespace
