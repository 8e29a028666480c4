// The tool bar read from a form description and driven with the mouse: its
// buttons side by side from the left with a separator's gap, each showing
// its action's image, state and hint, flat until the mouse comes over it.

#include "core/Exceptions.h"
#include "framework/ActnList.h"
#include "framework/ComCtrls.h"
#include "framework/ImgList.h"
#include "tests/framework/ControlTestSupport.h"

namespace fwtest {
namespace toolbartest {

class TToolBarForm : public TForm {
  QV_CLASS(TToolBarForm, TForm)
 public:
  using TForm::TForm;
  TToolBar* Bar() { return static_cast<TToolBar*>(FindComponent(u"ToolBar1")); }
  TToolButton* Button(const char16_t* AName) { return static_cast<TToolButton*>(FindComponent(AName)); }
};
QV_CLASS_IMPL(TToolBarForm, TForm)

const char* const kToolBarForm = R"(object ToolBarForm: TToolBarForm
  Left = 60
  Top = 60
  ClientWidth = 200
  ClientHeight = 80
  Position = poDesigned
  object ToolBar1: TToolBar
    Left = 8
    Top = 8
    Width = 180
    Height = 22
    Flat = True
    ShowHint = True
    object AddButton: TToolButton
      ImageIndex = 0
    end
    object DeleteButton: TToolButton
      ImageIndex = 1
    end
    object Separator1: TToolButton
      Style = tbsSeparator
    end
    object UpButton: TToolButton
      ImageIndex = 2
    end
  end
end
)";

// Three images of one colour each: red, green, blue squares on a fuchsia mask.
std::unique_ptr<TImageList> ToolBarTestImages() {
  auto images = std::make_unique<TImageList>(nullptr);
  for (TColor colour : {TColor(clRed), TColor(clGreen), TColor(clBlue)}) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
    bmp.Canvas()->Brush()->SetColor(colour);
    bmp.Canvas()->FillRect(TRect{4, 4, 12, 12});
    images->AddMasked(&bmp, clFuchsia);
  }
  return images;
}

class ToolBar : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    static bool added = false;
    if (!added) {
      added = true;
      RegisterClass(TToolBarForm::StaticClass());
      AddFormResource(u"TToolBarForm", kToolBarForm);
    }
    Application->CreateForm(Form);
    Images = ToolBarTestImages();
    Form->Bar()->SetImages(Images.get());
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // the bar lets go of the images as they go
    Images.reset();
    TFrameworkTest::TearDown();
  }
  // What the bar draws, with its buttons.
  std::unique_ptr<TBitmap> Shot() {
    Pump();
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(Form->Bar()->Width(), Form->Bar()->Height());
    Form->Bar()->PaintTo(bmp->Canvas()->Handle(), 0, 0);
    return bmp;
  }
  TToolBarForm* Form = nullptr;
  std::unique_ptr<TImageList> Images;
};

TEST_F(ToolBar, ButtonsStandSideBySideFromTheLeftAndASeparatorLeavesAnEtchedGap) {
  TToolBar* bar = Form->Bar();
  ASSERT_EQ(4, bar->ButtonCount());
  EXPECT_EQ(Form->Button(u"Separator1"), bar->Buttons(2));
  EXPECT_EQ(tbsSeparator, bar->Buttons(2)->Style());
  EXPECT_THROW(bar->Buttons(4), EListError);
  struct Place {
    const char16_t* Name;
    Integer Left, Width;
  };
  for (const Place& p : {Place{u"AddButton", 0, 23}, Place{u"DeleteButton", 23, 23}, Place{u"Separator1", 46, 8},
                         Place{u"UpButton", 54, 23}}) {
    TToolButton* b = Form->Button(p.Name);
    EXPECT_EQ(p.Left, b->Left()) << StringToUTF8(p.Name);
    EXPECT_EQ(p.Width, b->Width()) << StringToUTF8(p.Name);
    EXPECT_EQ(0, b->Top());
    EXPECT_EQ(22, b->Height());
  }
  auto shot = Shot();
  TCanvas* c = shot->Canvas();
  const TColor face = ColorToRGB(clBtnFace);
  // flat: no frame until the mouse comes; the images in the middle of their buttons
  EXPECT_EQ(face, c->Pixels(0, 0));
  EXPECT_EQ(face, c->Pixels(22, 21));
  EXPECT_EQ(clRed, c->Pixels(11, 11));
  EXPECT_EQ(face, c->Pixels(6, 11));
  EXPECT_EQ(clGreen, c->Pixels(23 + 11, 11));
  EXPECT_EQ(clBlue, c->Pixels(54 + 11, 11));
  // the separator's line: shadow, then highlight, in the middle of its gap
  EXPECT_EQ(ColorToRGB(clBtnShadow), c->Pixels(46 + 3, 10));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), c->Pixels(46 + 4, 10));
  EXPECT_EQ(face, c->Pixels(46 + 6, 10));
  ASSERT_TRUE(Drv->SaveToPng(Form->Handle(), "framework-toolbar.png"));

  // a button that goes leaves no hole; one made later joins at the right
  delete Form->Button(u"DeleteButton");
  EXPECT_EQ(23, Form->Button(u"Separator1")->Left());
  EXPECT_EQ(31, Form->Button(u"UpButton")->Left());
  auto* later = new TToolButton(Form);
  later->SetParent(Form->Bar());
  EXPECT_EQ(54, later->Left());
  EXPECT_EQ(4, Form->Bar()->ButtonCount());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ToolBar, AButtonShowsItsActionAndRunsItWhenClicked) {
  TActionList actions(Form);
  actions.SetImages(Images.get());
  TAction add(Form);
  add.SetActionList(&actions);
  add.SetCaption(u"Add Group");
  add.SetHint(u"Add Group (Ins)");
  add.SetImageIndex(1);
  Integer runs = 0;
  add.SetOnExecute([&runs](TObject*) { ++runs; });
  TToolButton* button = Form->Button(u"AddButton");
  button->SetAction(&add);
  EXPECT_EQ(1, button->ImageIndex());
  EXPECT_EQ(u"Add Group (Ins)", button->Hint());
  EXPECT_EQ(clGreen, Shot()->Canvas()->Pixels(11, 11));
  EXPECT_EQ(ColorToRGB(clBtnFace), Shot()->Canvas()->Pixels(15, 15));

  // the mouse over it raises its frame; pressed it sinks and the image moves with it
  qvClock::Drive(true);
  MoveTo(button, 11, 11);
  EXPECT_TRUE(button->Hot());
  EXPECT_EQ(ColorToRGB(clBtnHighlight), Shot()->Canvas()->Pixels(0, 0));
  EXPECT_EQ(ColorToRGB(clBtnShadow), Shot()->Canvas()->Pixels(22, 21));
  Drv->PressButton();
  Pump();
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(ColorToRGB(clBtnShadow), Shot()->Canvas()->Pixels(0, 0));
  EXPECT_EQ(clGreen, Shot()->Canvas()->Pixels(15, 15));
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(1, runs);
  EXPECT_FALSE(button->Pressed());

  // its hint is the action's, shown after the pause
  MoveTo(Form->Bar(), 150, 11);
  MoveTo(button, 10, 10);
  qvClock::Advance(Int64(Application->HintPause() + 10) * 1000);
  Pump();
  ASSERT_NE(nullptr, Application->HintWindow());
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  EXPECT_EQ(u"Add Group (Ins)", Application->HintWindow()->Caption());

  // disabled with its action: no frame, the image's shape etched in, and a click runs nothing
  add.SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(button->Hot());
  auto disabled = Shot();
  TCanvas* c = disabled->Canvas();
  EXPECT_EQ(ColorToRGB(clBtnShadow), c->Pixels(7, 7));
  EXPECT_EQ(ColorToRGB(clBtnShadow), c->Pixels(14, 14));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), c->Pixels(15, 15));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), c->Pixels(15, 8));
  EXPECT_EQ(ColorToRGB(clBtnFace), c->Pixels(15, 7));
  EXPECT_EQ(ColorToRGB(clBtnFace), c->Pixels(6, 6));
  EXPECT_EQ(ColorToRGB(clBtnFace), c->Pixels(0, 0));
  ClickAt(button, 11, 11);
  EXPECT_EQ(1, runs);
  add.SetEnabled(true);
  ClickAt(button, 11, 11);
  EXPECT_EQ(2, runs);

  // a press dragged off the button runs nothing
  MoveTo(button, 11, 11);
  Drv->PressButton();
  Pump();
  MoveTo(button, 40, 11);
  EXPECT_FALSE(button->Pressed());
  Drv->ReleaseButton();
  Pump();
  EXPECT_EQ(2, runs);
  qvClock::Drive(false);
  button->SetAction(nullptr);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace toolbartest
}  // namespace fwtest
