#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "framework/Forms.h"
#include "platform/WinCtrl.h"
#include "platform/WinUser.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/controlbase/ControlUnits.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxCalc.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxGraphics.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Utf.h"

namespace {

// A calculator with a display of its own, as a text box would hold it.
class TDisplayCalculator : public TcxCustomCalculator {
 public:
  using TcxCustomCalculator::TcxCustomCalculator;
  void GetDisplayText(String& AText) override { AText = Display; }
  void SetDisplayText(const String& AText) override { Display = AText; }
  String Display = u"0";
};

class cxCalcTest : public testing::Test {
 public:
  void SetUp() override {
    Drv = qvTest::StartControlUnits();
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 300, 220);
    Form->Show();
    Calc = new TDisplayCalculator(Form);
    Calc->SetParent(Form);
    Calc->SetBeepOnError(false);
    Application->ProcessMessages();
    Calc->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // Characters as typed; '\n' is Enter, '\x1b' Escape, '\b' Backspace.
  void Type(const std::string& AKeys) {
    for (char c : AKeys) {
      if (c == '\n')
        Drv->PressKey(VK_RETURN);
      else if (c == '\x1b')
        Drv->PressKey(VK_ESCAPE);
      else if (c == '\b')
        Drv->PressKey(VK_BACK);
      else
        Drv->TypeText(String(1, Char(c)));
      Application->ProcessMessages();
    }
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TDisplayCalculator* Calc = nullptr;
};

TEST_F(cxCalcTest, KeySequencesGiveTheDisplay) {
  // Expected results checked against exact fractions rounded to 15 digits.
  struct TCase {
    const char* Keys;
    const char16_t* Display;
  } cases[] = {
      {"7+8=", u"15"},
      {"2*3%", u"0.06"},
      {"50+10%", u"55"},
      {"1/3=", u"0.333333333333333"},
      {"2/3=", u"0.666666666666667"},
      {"1/0=", u"Error"},
      {"1/0=5", u"Error"},
      {"1/0=5\x1b", u"0"},
      {"7+8=4", u"4"},
      {"12\b", u"1"},
      {"5-\b", u"0"},
      {"100000*100000*100000*100000=", u"1E20"},
      {"0.00005*0.3=", u"1.5E-5"},
      {"0.0001=", u"0.0001"},
      {"9@", u"3"},
      {"1234567890123456789", u"123456789012345"},
  };
  for (const TCase& c : cases) {
    Type("\x1b");
    Type(c.Keys);
    EXPECT_EQ(String(c.Display), Calc->Display) << c.Keys;
  }
}

// "=" and "%" report their result once each, an error as well.
TEST_F(cxCalcTest, EqualsAndPercentReportTheirResultEvenAfterAnError) {
  Integer results = 0;
  Calc->OnResult = TNotifyEvent([&](TObject*) { ++results; });
  struct TCase {
    const char* Keys;
    Integer Results;
  } cases[] = {{"7+8=", 1}, {"1/0=", 1}, {"50+10%", 1}, {"7+8", 0}, {"1/0=5", 1}};
  for (const TCase& c : cases) {
    Type("\x1b");
    results = 0;
    Type(c.Keys);
    EXPECT_EQ(c.Results, results) << c.Keys;
  }
}

TEST_F(cxCalcTest, SignAndBackspaceAndPrecisionWithMinus) {
  Type(
      "\x1b"
      "5");
  Drv->PressKey(VK_F9);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"-5"), Calc->Display);
  Type("\b");
  EXPECT_EQ(String(u"0"), Calc->Display);
  // 15 digits, 16 characters with the sign.
  Type(
      "\x1b"
      "1");
  Drv->PressKey(VK_F9);
  Application->ProcessMessages();
  Type("2345678901234567");
  EXPECT_EQ(String(u"-123456789012345"), Calc->Display);
}

TEST_F(cxCalcTest, MemoryButtonsAreGrayedWhileTheMemoryIsZero) {
  EXPECT_TRUE(Calc->Button(cbMC).Grayed);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Calc->ButtonClick(cbMS);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Type("5");
  Calc->ButtonClick(cbMS);
  EXPECT_FALSE(Calc->Button(cbMC).Grayed);
  EXPECT_FALSE(Calc->Button(cbMR).Grayed);
  Type(
      "\x1b"
      "2");
  Calc->ButtonClick(cbMP);
  Calc->ButtonClick(cbMR);
  EXPECT_EQ(String(u"7"), Calc->Display);
  Calc->ButtonClick(cbMC);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
}

// The letter keys and Delete act without a character: memory with Ctrl, 1/x,
// C and CE by themselves.
TEST_F(cxCalcTest, KeysWithAndWithoutCtrlReachTheirButtons) {
  auto press = [&](uint8_t AKey, bool ACtrl) {
    if (ACtrl) Drv->KeyDown(VK_CONTROL);
    Drv->PressKey(AKey);
    if (ACtrl) Drv->KeyUp(VK_CONTROL);
    Application->ProcessMessages();
  };
  Type(
      "\x1b"
      "5");
  press('M', true);
  EXPECT_EQ(5, double(Calc->Memory()));
  Type("\x1b");
  press('R', true);
  EXPECT_EQ(String(u"5"), Calc->Display);
  press('P', true);
  EXPECT_EQ(10, double(Calc->Memory()));
  press('L', true);
  EXPECT_EQ(0, double(Calc->Memory()));
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Type(
      "\x1b"
      "4");
  press('R', false);
  EXPECT_EQ(String(u"0.25"), Calc->Display);
  Type("3+2");
  press(VK_DELETE, false);
  Type("1=");
  EXPECT_EQ(String(u"1"), Calc->Display);
  Type("9");
  press('C', false);
  EXPECT_EQ(String(u"0"), Calc->Display);
  // Ctrl+C copies and clears nothing.
  Type("8");
  press('C', true);
  EXPECT_EQ(String(u"8"), Calc->Display);
}

// The click hook sees each button before it acts and may turn it into another.
TEST_F(cxCalcTest, TheButtonClickHookMayChangeTheButton) {
  std::vector<TcxCalcButtonKind> seen;
  Calc->OnButtonClick = TcxCalcButtonClick([&](TObject*, TcxCalcButtonKind& AKind) {
    seen.push_back(AKind);
    if (AKind == cbAdd) AKind = cbMul;
  });
  Type(
      "\x1b"
      "3+4=");
  EXPECT_EQ(String(u"12"), Calc->Display);
  const std::vector<TcxCalcButtonKind> expected{cbClear, cbNum3, cbAdd, cbNum4, cbEqual};
  EXPECT_EQ(expected, seen);
}

TEST_F(cxCalcTest, AProductBeyondTheExtendedRangeShowsError) {
  // Pasted operands: the clipboard is the only way to so large a number.
  qvCtl::SetClipboardText(u"$1,000E4000");
  Calc->PasteFromClipboard();
  EXPECT_EQ(String(u"1E4003"), Calc->Display);
  Type("*");
  Calc->PasteFromClipboard();
  Type("=");
  EXPECT_EQ(String(u"Error"), Calc->Display);
  EXPECT_EQ(csError, Calc->Status());
}

// A pasted text that is no decimal number in range gives 0, as any text that
// does not convert: never "Error" in a valid state, which typing would append
// to. A paste after an error starts afresh too.
TEST_F(cxCalcTest, APasteThatDoesNotConvertGivesZeroAndTypingStartsAfresh) {
  for (const char16_t* text : {u"inf", u"-INF", u"nan", u"0x1p4", u"1E5000", u"12abc"}) {
    SCOPED_TRACE(StringToUTF8(text));
    Type("\x1b");
    Type("7");
    qvCtl::SetClipboardText(text);
    Calc->PasteFromClipboard();
    EXPECT_EQ(String(u"0"), Calc->Display);
    EXPECT_EQ(csValid, Calc->Status());
    Type("5");
    EXPECT_EQ(String(u"5"), Calc->Display);
  }
  Type("1/0=");
  ASSERT_EQ(String(u"Error"), Calc->Display);
  qvCtl::SetClipboardText(u"12");
  Calc->PasteFromClipboard();
  EXPECT_EQ(csValid, Calc->Status());
  Type("3");
  EXPECT_EQ(String(u"123"), Calc->Display);
}

TEST_F(cxCalcTest, LayoutAndAutoSize) {
  // The layout of the default sizes.
  Calc->SetAutoFontSize(false);
  struct TCase {
    TcxCalcButtonKind Kind;
    TRect Rect;
  } cases[] = {{cbNum7, {41, 28, 69, 50}},   {cbEqual, {165, 103, 193, 125}}, {cbMC, {3, 28, 31, 50}},
               {cbClear, {146, 3, 193, 25}}, {cbCancel, {96, 3, 143, 25}},    {cbBack, {46, 3, 93, 25}}};
  TDisplayCalculator fresh(nullptr);
  for (const TCase& c : cases) EXPECT_EQ(c.Rect, fresh.Button(c.Kind).BtnRect) << c.Kind;
  // Auto font size at a 198 x 131 client: buttons 23 high.
  auto* sized = new TDisplayCalculator(Form);
  sized->SetParent(Form);
  sized->SetClientWidth(198);
  sized->SetClientHeight(131);
  Application->ProcessMessages();
  EXPECT_EQ(23, sized->CalcBtnHeight());
}

// A font change lays the buttons out again: without the automatic size they
// are twice the font's height, so switching it off takes effect at once.
TEST_F(cxCalcTest, AFontChangeLaysTheButtonsOutAgain) {
  Calc->SetAutoFontSize(false);
  EXPECT_EQ(2 * cxGraphics::GetFontTextHeight(Calc->Font()), Calc->CalcBtnHeight());
  Calc->Font()->SetSize(16);
  const Integer h = 2 * cxGraphics::GetFontTextHeight(Calc->Font());
  EXPECT_EQ(h, Calc->CalcBtnHeight());
  EXPECT_EQ(h, Calc->Button(cbEqual).BtnRect.Height());
}

TEST_F(cxCalcTest, ClickingButtonsComputes) {
  auto click = [&](TcxCalcButtonKind K) {
    qvClock::Advance(1'000'000);
    const TRect r = Calc->Button(K).BtnRect;
    const TPoint p = Calc->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Drv->PressButton();
    Application->ProcessMessages();
    Drv->ReleaseButton();
    Application->ProcessMessages();
  };
  for (TcxCalcButtonKind k : {cbNum6, cbMul, cbNum7, cbEqual}) click(k);
  EXPECT_EQ(String(u"42"), Calc->Display);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "calculator.png"));
}

TEST(cxCalcFormat, GeneralFormatTable) {
  struct TCase {
    long double Value;
    Integer Digits;
    const char16_t* Text;
  } cases[] = {{0, 15, u"0"},
               {15, 15, u"15"},
               {0.5L, 15, u"0.5"},
               {-2.25L, 15, u"-2.25"},
               {1e20L, 15, u"1E20"},
               {1.5e-5L, 15, u"1.5E-5"},
               {1e15L, 15, u"1E15"},
               {1e14L, 15, u"100000000000000"},
               {123.456L, 4, u"123.5"},
               {0.001L, 15, u"0.001"},
               {std::numeric_limits<long double>::infinity(), 15, u"INF"},
               {-std::numeric_limits<long double>::infinity(), 15, u"-INF"},
               {std::numeric_limits<long double>::quiet_NaN(), 15, u"NAN"}};
  for (const TCase& c : cases) EXPECT_EQ(String(c.Text), cxCalc::FormatGeneral(c.Value, c.Digits)) << double(c.Value);
}

// Buttons light up under the mouse only where the painter draws hot buttons.
TEST_F(cxCalcTest, HotButtonsFollowTheMouseWhereThePainterHotTracks) {
  struct THotCalculator : TDisplayCalculator {
    using TDisplayCalculator::TDisplayCalculator;
    TcxCustomLookAndFeelPainter* Painter = nullptr;
    TcxCustomLookAndFeelPainter* GetPainter() override { return Painter ? Painter : TDisplayCalculator::GetPainter(); }
  };
  TcxCustomLookAndFeelPainter* hot = nullptr;
  for (TcxLookAndFeelStyle style : {lfsOffice11, lfsUltraFlat, lfsNative, lfsFlat}) {
    TcxCustomLookAndFeelPainter* p = cxLookAndFeelPainters::PaintersManager()->GetPainter(style);
    if (p && p->IsButtonHotTrack()) hot = p;
  }
  ASSERT_NE(hot, nullptr);
  ASSERT_FALSE(Calc->GetPainter()->IsButtonHotTrack());
  Form->SetBounds(40, 40, 520, 260);
  auto* lit = new THotCalculator(Form);
  lit->SetParent(Form);
  lit->SetLeft(Calc->Left() + Calc->Width() + 8);
  lit->Painter = hot;
  Application->ProcessMessages();
  auto moveOver = [&](TcxCustomCalculator* C, TcxCalcButtonKind K) {
    qvClock::Advance(1'000'000);
    const TRect r = C->Button(K).BtnRect;
    const TPoint p = C->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Application->ProcessMessages();
  };
  moveOver(Calc, cbNum7);
  EXPECT_EQ(cbNone, Calc->ActiveButton());
  moveOver(lit, cbNum7);
  EXPECT_EQ(cbNum7, lit->ActiveButton());
  moveOver(lit, cbEqual);
  EXPECT_EQ(cbEqual, lit->ActiveButton());
  const TPoint outside = Form->ClientToScreen({2, Form->ClientHeight() - 2});
  Drv->MoveMouse(outside.X, outside.Y);
  Application->ProcessMessages();
  EXPECT_EQ(cbNone, lit->ActiveButton());
}

// A calculator of its own may have a single border, sunken in 3-D; a drop-down's has none.
TEST_F(cxCalcTest, AStandAloneCalculatorTakesItsBorderStyle) {
  auto exStyle = [](TWinControl* C) { return GetWindowLong(C->Handle(), GWL_EXSTYLE); };
  auto style = [](TWinControl* C) { return GetWindowLong(C->Handle(), GWL_STYLE); };
  Form->SetBounds(40, 40, 520, 260);
  EXPECT_EQ(bsNone, Calc->BorderStyle());
  EXPECT_EQ(0, exStyle(Calc) & WS_EX_CLIENTEDGE);
  Calc->SetBorderStyle(bsSingle);
  Application->ProcessMessages();
  EXPECT_NE(0, exStyle(Calc) & WS_EX_CLIENTEDGE);
  // The buttons keep their room inside the border.
  EXPECT_EQ(Calc->Button(cbEqual).BtnRect.Right + 3, Calc->ClientWidth());
  EXPECT_EQ(Calc->Button(cbEqual).BtnRect.Bottom + 3, Calc->ClientHeight());
  EXPECT_GT(Calc->Width(), Calc->ClientWidth());
  Calc->SetCtl3D(false);
  Application->ProcessMessages();
  EXPECT_EQ(0, exStyle(Calc) & WS_EX_CLIENTEDGE);
  EXPECT_NE(0, style(Calc) & LONG(WS_BORDER));
  Calc->SetCtl3D(true);
  Application->ProcessMessages();
  TcxPopupCalculator popup(nullptr);
  popup.SetBorderStyle(bsSingle);
  popup.SetParentWindow(Form->Handle());
  EXPECT_EQ(0, exStyle(&popup) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(0, style(&popup) & LONG(WS_BORDER));
  // A click focuses a calculator of its own.
  auto* other = new TDisplayCalculator(Form);
  other->SetParent(Form);
  other->SetLeft(Calc->Left() + Calc->Width() + 8);
  Application->ProcessMessages();
  ASSERT_TRUE(Calc->Focused());
  qvClock::Advance(1'000'000);
  const TRect r = other->Button(cbNum1).BtnRect;
  const TPoint p = other->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Drv->ReleaseButton();
  Application->ProcessMessages();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(String(u"1"), other->Display);
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "calculator-border.png"));
}

// ---- the calc edit ----

class cxCalcEditTest : public testing::Test {
 public:
  void SetUp() override {
    Drv = qvTest::StartControlUnits(&cxCalc::RegisterUnit);
    qvClock::Drive(true);
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 320, 260);
    Form->Show();
    Edit = new TcxCalcEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(8, 8, 200, 21);
    Edit->Properties()->SetBeepOnError(false);
    Edit->Properties()->SetOnClosePopup(
        TcxEditClosePopupEvent([this](TcxControl*, TcxEditCloseUpReason R) { Reasons.push_back(R); }));
    Application->ProcessMessages();
    Edit->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Drv->SetIdleHandler(nullptr);
    delete Form;
    qvClock::Drive(false);
    qvTest::StopControlUnits();
  }
  // Opens the popup with F4 (or AOpen) and, while its loop runs, takes one
  // step each time the input so far is done.
  void WhileOpen(std::vector<std::function<void()>> ASteps, const std::function<void()>& AOpen = nullptr) {
    size_t next = 0;
    Drv->SetIdleHandler([&] {
      if (next >= ASteps.size() || !Edit->DroppedDown()) return false;
      ASteps[next++]();
      return true;
    });
    if (AOpen)
      AOpen();
    else
      Drv->PressKey(VK_F4);
    Application->ProcessMessages();
    Drv->SetIdleHandler(nullptr);
    EXPECT_EQ(ASteps.size(), next);
  }
  std::function<void()> Type(const String& AText) {
    return [this, AText] { Drv->TypeText(AText); };
  }
  std::function<void()> Key(uint8_t AKey) {
    return [this, AKey] { Drv->PressKey(AKey); };
  }

  THeadlessDriver* Drv = nullptr;
  TForm* Form = nullptr;
  TcxCalcEdit* Edit = nullptr;
  std::vector<TcxEditCloseUpReason> Reasons;
};

TEST_F(cxCalcEditTest, ThePopupComputesIntoTheTextAndClosesByKey) {
  WhileOpen({Type(u"7+8"), Key(VK_RETURN)});
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(String(u"15"), Edit->Text());
  EXPECT_DOUBLE_EQ(15, Edit->EditingValue().AsDouble());
  WhileOpen({Key(VK_ESCAPE)});
  EXPECT_FALSE(Edit->DroppedDown());
  Edit->Properties()->SetQuickClose(true);
  WhileOpen({Type(u"2*3=")});
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(String(u"6"), Edit->Text());
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crEnter, crCancel, crEnter}), Reasons);
}

// The calculator's drop-down keeps its size: its border is no sizing edge,
// so a drag from its bottom right pixel leaves it as it is.
TEST_F(cxCalcEditTest, TheCalculatorsDropDownCannotBeResizedByItsBorder) {
  EXPECT_FALSE(Edit->Properties()->PopupSizeable());
  EXPECT_FALSE(Edit->Properties()->ImmediateDropDownWhenKeyPressed());
  TcxCustomEditPopupWindow* popup = nullptr;
  TRect before{};
  TPoint corner{};
  WhileOpen({[&] {
               popup = Edit->PopupWindow();
               before = popup->BoundsRect();
               EXPECT_EQ(-1, popup->GetSizingHitTest(TPoint{popup->Width() - 1, popup->Height() - 1}));
               corner = TPoint{before.Right - 1, before.Bottom - 1};
               Drv->MoveMouse(corner.X, corner.Y);
               Drv->PressButton();
             },
             [&] { Drv->MoveMouse(corner.X + 40, corner.Y + 30); },
             [&] {
               EXPECT_FALSE(popup->IsSizing());
               Drv->ReleaseButton();
             },
             [&] {
               EXPECT_EQ(before, popup->BoundsRect());
               if (Edit->DroppedDown()) Drv->PressKey(VK_ESCAPE);
             }});
}

// No hint shows over the text of a calc editor whose popup is open.
TEST_F(cxCalcEditTest, NoHintOverTheTextWhileThePopupIsOpen) {
  THintInfo info;
  info.CursorPos = TPoint{10, 5};
  const LPARAM hint = reinterpret_cast<LPARAM>(&info);
  TWinControl* inner = Edit->InnerTextEdit()->GetControl();
  EXPECT_EQ(0, inner->Perform(CM_HINTSHOW, 0, hint));
  LRESULT whileOpen = 0;
  WhileOpen({[&] {
    whileOpen = inner->Perform(CM_HINTSHOW, 0, hint);
    Drv->PressKey(VK_ESCAPE);
  }});
  EXPECT_EQ(1, whileOpen);
}

// Closing the popup selects the whole result with AutoSelect, else puts the
// caret after it.
TEST_F(cxCalcEditTest, ClosingThePopupSelectsTheResultOrPutsTheCaretAfterIt) {
  WhileOpen({Type(u"7+8"), Key(VK_RETURN)});
  EXPECT_EQ(String(u"15"), Edit->Text());
  EXPECT_EQ(0, Edit->SelStart());
  EXPECT_EQ(2, Edit->SelLength());
  Edit->Properties()->SetAutoSelect(false);
  WhileOpen({Type(u"4*300"), Key(VK_RETURN)});
  EXPECT_EQ(String(u"1200"), Edit->Text());
  EXPECT_EQ(4, Edit->SelStart());
  EXPECT_EQ(0, Edit->SelLength());
}

// After "9" in the popup, Escape leaves the value the editor held before the
// popup opened; Return, and "=" with QuickClose, take the 9: posted as the
// popup closes with ImmediatePost, else as the editor is left.
TEST_F(cxCalcEditTest, EscapeKeepsTheValueFromBeforeThePopupAndEnterTakesTheNumber) {
  auto* other = new TcxCalcEdit(Form);
  other->SetParent(Form);
  other->SetBounds(8, 40, 200, 21);
  const auto clickAt = [this](TControl* AControl, const TRect& R) {
    const TPoint p = AControl->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    Drv->Click(p.X, p.Y);
  };
  const std::function<void()> openByMouse = [&] { clickAt(Edit, Edit->ViewInfo()->ButtonsInfo[0]->Bounds); };
  const std::function<void()> nine = [&] { clickAt(Edit->Calculator(), Edit->Calculator()->Button(cbNum9).BtnRect); };
  struct TCase {
    const char* Name;
    bool ImmediatePost, QuickClose, ByMouse;
    std::function<void()> Close;
    const char16_t* Text;
    TcxEditCloseUpReason Reason;
  } cases[] = {
      {"Escape", false, false, false, Key(VK_ESCAPE), u"42", crCancel},
      {"Escape, posted", true, true, false, Key(VK_ESCAPE), u"42", crCancel},
      {"Escape after a click on 9", true, true, true, Key(VK_ESCAPE), u"42", crCancel},
      {"Return", false, false, false, Key(VK_RETURN), u"9", crEnter},
      {"Return, posted", true, true, false, Key(VK_RETURN), u"9", crEnter},
      {"Return after a click on 9", true, false, true, Key(VK_RETURN), u"9", crEnter},
      {"=", true, true, false, Type(u"="), u"9", crEnter},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->Properties()->SetImmediatePost(c.ImmediatePost);
    Edit->Properties()->SetQuickClose(c.QuickClose);
    Edit->SetFocus();
    Edit->SetValue(42);
    Application->ProcessMessages();
    Reasons.clear();
    WhileOpen({c.ByMouse ? nine : Type(u"9"), c.Close}, c.ByMouse ? openByMouse : nullptr);
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ((std::vector<TcxEditCloseUpReason>{c.Reason}), Reasons);
    EXPECT_EQ(String(c.Text), Edit->Text());
    EXPECT_EQ(String(c.Text), VarToStr(Edit->EditingValue()));
    EXPECT_EQ(String(c.ImmediatePost ? c.Text : u"42"), VarToStr(Edit->EditValue()));
    Drv->PressKey(VK_TAB);
    Application->ProcessMessages();
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(String(c.Text), VarToStr(Edit->EditValue()));
  }
}

// The popup calculator asks to close through its OnHidePopup event, which the
// calc edit answers by closing with the reason.
TEST_F(cxCalcEditTest, ThePopupCalculatorClosesThroughItsHidePopupEvent) {
  TcxPopupCalculator* calculator = Edit->Calculator();
  const TcxEditClosePopupEvent closing = calculator->OnHidePopup;
  ASSERT_TRUE(static_cast<bool>(closing));
  std::vector<TcxEditCloseUpReason> asked;
  calculator->OnHidePopup = TcxEditClosePopupEvent([&](TcxControl* Sender, TcxEditCloseUpReason R) {
    EXPECT_EQ(calculator, Sender);
    asked.push_back(R);
    closing(Sender, R);
  });
  WhileOpen({Type(u"7"), Key(VK_RETURN)});
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ((std::vector<TcxEditCloseUpReason>{crEnter}), asked);
  EXPECT_EQ(asked, Reasons);
}

TEST_F(cxCalcEditTest, AnErrorInTheTextGivesZeroWhenThePopupCloses) {
  Edit->SetValue(5);
  EXPECT_DOUBLE_EQ(5, Edit->Value());
  WhileOpen({Type(u"1/0"), Key(VK_RETURN)});
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_DOUBLE_EQ(0, Edit->Value());
  EXPECT_EQ(String(u"0"), Edit->Text());
}

TEST_F(cxCalcEditTest, FilterEditorIsACalcEditThatClosesOnEquals) {
  TcxCalcEditProperties p;
  TcxCustomFilterEditHelperClass helper =
      cxFilterControlUtils::GetFilterEditsController()->FindHelper(TcxCalcEditProperties::StaticClass());
  ASSERT_EQ(TcxFilterCalcEditHelper::Class(), helper);
  std::unique_ptr<TcxCustomEdit> edit(helper->GetFilterEdit(&p));
  auto* calc = dynamic_cast<TcxCalcEdit*>(edit.get());
  ASSERT_NE(nullptr, calc);
  EXPECT_TRUE(calc->ActiveProperties()->QuickClose());
  EXPECT_TRUE(helper->GetSupportedFilterOperators(&p, nullptr, true).Contains(fcoBetween));
  EXPECT_FALSE(helper->GetSupportedFilterOperators(&p, nullptr, false).Contains(fcoBetween));
}

TEST_F(cxCalcEditTest, ScientificFormatShowsTheExponentWithItsSign) {
  TcxCalcEditProperties p;
  EXPECT_EQ(String(u"1500"), p.FormatValue(1500));
  p.SetScientificFormat(true);
  EXPECT_EQ(String(u"1.5E+3"), p.FormatValue(1500));
  EXPECT_EQ(String(u"-2.5E-4"), p.FormatValue(-0.00025L));
  EXPECT_EQ(String(u"1E+0"), p.FormatValue(1));
}

// The precision counts as set only once it is set: only then is it written and copied.
TEST_F(cxCalcEditTest, ThePrecisionIsStoredAndCopiedOnlyOnceAssigned) {
  TcxCalcEditProperties p;
  EXPECT_EQ(15, p.Precision());
  EXPECT_FALSE(p.AssignedValues()->Precision());
  const TPropInfo* prop = GetPropInfo(&p, u"Precision");
  ASSERT_NE(nullptr, prop);
  EXPECT_FALSE(IsStoredProp(&p, prop));
  p.SetPrecision(15);  // the same value, now assigned
  EXPECT_TRUE(p.AssignedValues()->Precision());
  EXPECT_TRUE(IsStoredProp(&p, prop));
  p.SetPrecision(20);
  EXPECT_EQ(15, p.Precision());
  p.SetPrecision(6);
  TcxCalcEditProperties copy, unassigned;
  copy.SetPrecision(9);
  copy.Assign(&unassigned);
  EXPECT_FALSE(copy.AssignedValues()->Precision());
  copy.Assign(&p);
  EXPECT_TRUE(copy.AssignedValues()->Precision());
  EXPECT_EQ(6, copy.Precision());
  // The flag itself is never written: the precision says it.
  const TPropInfo* flag = GetPropInfo(p.AssignedValues(), u"Precision");
  ASSERT_NE(nullptr, flag);
  EXPECT_FALSE(IsStoredProp(p.AssignedValues(), flag));
  p.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(p.AssignedValues()->Precision());
  EXPECT_EQ(15, p.Precision());
}

// Typed characters are kept only while the text stays a number a double can hold.
TEST_F(cxCalcEditTest, TypedCharactersKeepTheTextANumberInTheDoubleRange) {
  // '<' is Home, '>' Right and '$' End: an exponent goes into a number already typed.
  struct TCase {
    const char16_t* Typed;
    const char16_t* Text;
  } cases[] = {
      {u"-", u"-"},
      {u"+-", u"-"},
      {u"-1.5", u"-1.5"},
      {u"12a3", u"123"},
      {u"1e3", u"13"},
      {u"1308<>e", u"1e308"},
      {u"1308<>e$9", u"1e308"},
      {u"532<>e-$4", u"5e-324"},
      {u"232<>e-$4", u"2e-32"},
      {u"1,5", u"1.5"},
      {u"1..5", u"1.5"},
  };
  for (const TCase& c : cases) {
    Edit->SetEditValue(Variant());
    Edit->SelectAll();
    for (const char16_t* k = c.Typed; *k; ++k) {
      if (*k == u'<')
        Drv->PressKey(VK_HOME);
      else if (*k == u'>')
        Drv->PressKey(VK_RIGHT);
      else if (*k == u'$')
        Drv->PressKey(VK_END);
      else
        Drv->TypeText(String(1, *k));
      Application->ProcessMessages();
    }
    EXPECT_EQ(String(c.Text), Edit->Text()) << StringToUTF8(c.Typed);
  }
}

// Unfocused the editor shows its display format; focused the plain number, and
// which of the two the data binding edits follows.
TEST_F(cxCalcEditTest, TheDisplayFormatShowsWhileTheEditorIsNotFocused) {
  auto* other = new TcxCalcEdit(Form);
  other->SetParent(Form);
  other->SetBounds(8, 40, 200, 21);
  Edit->Properties()->SetDisplayFormat(u"0.00");
  Edit->SetValue(2.5);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"2.5"), Edit->Text());
  EXPECT_EQ(evsValue, Edit->ActiveProperties()->GetEditValueSource(true));
  EXPECT_EQ(evsValue, Edit->ActiveProperties()->GetEditValueSource(false));
  Drv->PressKey(VK_TAB);
  Application->ProcessMessages();
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(String(u"2.50"), Edit->Text());
  Drv->KeyDown(VK_SHIFT);
  Drv->PressKey(VK_TAB);
  Drv->KeyUp(VK_SHIFT);
  Application->ProcessMessages();
  ASSERT_TRUE(Edit->Focused());
  EXPECT_EQ(String(u"2.5"), Edit->Text());
  TcxCalcEditProperties plain;
  EXPECT_EQ(evsValue, plain.GetEditValueSource(false));
}

// Tab in the open calculator moves on as it does from the text box; a paste
// goes through the calculator, which reads the number.
TEST_F(cxCalcEditTest, TabLeavesTheOpenCalculatorAndAPasteReadsTheNumber) {
  auto* other = new TcxCalcEdit(Form);
  other->SetParent(Form);
  other->SetBounds(8, 40, 200, 21);
  Application->ProcessMessages();
  WhileOpen({Type(u"4"), Key(VK_TAB)});
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_TRUE(other->Focused());
  qvCtl::SetClipboardText(u"$1,234.5");
  other->SetValue(7);
  other->SelectAll();
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('V');
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"1234.5"), other->Text());
  EXPECT_DOUBLE_EQ(1234.5, other->EditingValue().AsDouble());
  // A number beyond a double's range is refused, as it is when typed.
  qvCtl::SetClipboardText(u"1e400");
  other->SelectAll();
  Drv->KeyDown(VK_CONTROL);
  Drv->PressKey('V');
  Drv->KeyUp(VK_CONTROL);
  Application->ProcessMessages();
  EXPECT_EQ(String(u"1234.5"), other->Text());
  EXPECT_DOUBLE_EQ(1234.5, other->EditingValue().AsDouble());
}

// The popup's buttons take the editor's popup look, except that the
// Office 2003 look, which has no buttons of its own, gives way to the
// standard one without a visual style.
TEST_F(cxCalcEditTest, ThePopupButtonsFollowTheEditorsLookButNotOffice11) {
  struct TCase {
    TcxEditButtonStyle Buttons;
    TcxLookAndFeelStyle Painter;
  } cases[] = {{btsFlat, lfsFlat}, {btsUltraFlat, lfsUltraFlat}, {btsOffice11, lfsStandard}, {bts3D, lfsStandard}};
  Edit->Style()->LookAndFeel()->SetNativeStyle(false);
  for (const TCase& c : cases) {
    Edit->Style()->SetButtonStyle(c.Buttons);
    Application->ProcessMessages();
    EXPECT_EQ(c.Painter, Edit->Calculator()->GetPainter()->LookAndFeelStyle()) << int(c.Buttons);
  }
}

// A calc edit in a form description keeps its control settings and events.
TEST_F(cxCalcEditTest, TheCalcEditPublishesTheUsualEditorSettingsAndEvents) {
  cxPublished::ExpectPublished(Edit, cxPublished::TextEditorSettings());
  // The defaults the list declares are a new editor's.
  EXPECT_TRUE(Edit->AutoSize());
  EXPECT_FALSE(Edit->ParentColor());
  const std::string description =
      "object Dialog: TForm\n"
      "  object Rate: TcxCalcEdit\n"
      "    Anchors = [akLeft, akTop, akRight]\n"
      "    Enabled = False\n"
      "    TabStop = False\n"
      "    Properties.Precision = 4\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> dialog(new TForm(nullptr));
  ReadComponentFromText(UTF8ToString(description), dialog.get());
  dialog = cxPublished::ReadBack(std::move(dialog));
  auto* edit = dynamic_cast<TcxCalcEdit*>(dialog->FindComponent(u"Rate"));
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(TAnchors({akLeft, akTop, akRight}), edit->Anchors());
  EXPECT_FALSE(edit->Enabled());
  EXPECT_FALSE(edit->TabStop());
  EXPECT_EQ(4, edit->Properties()->Precision());
}

TEST_F(cxCalcEditTest, FormShowsTheOpenCalculator) {
  String shown;
  WhileOpen({Type(u"12.5*4"), [&] {
               shown = Edit->Text();
               Form->Repaint();
               Edit->Calculator()->Repaint();
               EXPECT_TRUE(Drv->SaveToPng(GetAncestor(Edit->Calculator()->Handle(), GA_ROOT), "calc-edit-popup.png"));
               EXPECT_TRUE(Drv->SaveToPng(Form->Handle(), "calc-edit.png"));
               Drv->PressKey(VK_ESCAPE);
             }});
  EXPECT_EQ(String(u"4"), shown);
}

}  // namespace
