/*
 * Tests container styles: how a colour, border or font is found for each state, how style
 * controllers supply values, and how fonts are stored, scaled and restored. A set of styles holds
 * one style per state, and a value comes from the style itself, from the controller it follows, or
 * from a fallback. Most tests build such sets directly without a window; others use a
 * TTestContainer, or stream a component and read it back. The small classes below supply a
 * component that stores a style and a controller with style classes of its own.
 */
#include <memory>
#include <string>
#include <typeinfo>

#include "core/Filer.h"
#include "core/Utf.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "cxContainerFixture.h"

namespace {

class cxContainerStylesTest : public cxContainerFixture {};

// A component that stores one container style, as an editor does.
class TStyleHolder : public TComponent {
  QV_CLASS(TStyleHolder, TComponent)
 public:
  explicit TStyleHolder(TComponent* AOwner = nullptr)
      : TComponent(AOwner), FStyles(std::make_unique<TcxContainerStyles>(this)) {}
  TcxContainerStyle* Style() const { return FStyles->Style(); }
  void SetStyle(TcxContainerStyle* Value) { FStyles->SetStyle(csNormal, Value); }

 private:
  std::unique_ptr<TcxContainerStyles> FStyles;
};

// Streaming stores only published properties, so this entry is what brings the style and its
// sub-properties into the written text.
const TPropInfo HolderProps[] = {QV_PROP_CLASS(TStyleHolder, Style, TcxContainerStyle)};

// A controller made of style and styles classes of its own, as the editors' is.
class TOwnStyle : public TcxContainerStyle {
 public:
  using TcxContainerStyle::TcxContainerStyle;
  // A constructor has no address, so a controller is given functions like this one to create its
  // styles.
  static TcxContainerStyle* New(TPersistent* AOwner, bool ADirect, TcxContainerStyle* AParent,
                                TcxContainerStateItem AState) {
    return new TOwnStyle(AOwner, ADirect, AParent, AState);
  }
};
class TOwnStyles : public TcxContainerStyles {
 public:
  using TcxContainerStyles::TcxContainerStyles;
  static TcxContainerStyles* New(TPersistent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass) {
    return new TOwnStyles(AOwner, AStyleClass);
  }
};
class TOwnController : public TcxStyleController {
 public:
  // Passes both factories to the base class, which creates the whole set through them.
  TOwnController() : TcxStyleController(nullptr, &TOwnStyle::New, &TOwnStyles::New) {}
  // Opens the base class's set to the test so that its actual class can be checked.
  TcxContainerStyles* Styles() const { return FStyles.get(); }
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TStyleHolder, TComponent, HolderProps)

TEST_F(cxContainerStylesTest, ColoursResolvePerStateThroughOwnValueControllerAndFallback) {
  struct TCase {
    const char* Name;
    bool Container;
    bool ParentColorByDefault;
    TcxContainerStateItem State;
    TColor Color, BorderColor, TextColor;
  } cases[] = {
      // No container counts as a parent-coloured one.
      {"free normal", false, false, csNormal, clBtnFace, clWindowFrame, clWindowText},
      {"free disabled", false, false, csDisabled, clBtnFace, clBtnShadow, clBtnShadow},
      {"free focused", false, false, csActive, clBtnFace, clWindowFrame, clWindowText},
      {"container normal", true, false, csNormal, clWindow, clWindowFrame, clWindowText},
      {"container disabled", true, false, csDisabled, clBtnFace, clBtnShadow, clBtnShadow},
      {"container hot", true, false, csHotTrack, clWindow, clWindowFrame, clWindowText},
      {"parent-coloured container disabled", true, true, csDisabled, clBtnFace, clBtnShadow, clBtnShadow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Just one of the two pointers is filled in each round, and styles refers to whatever it
    // holds. Both are declared outside the branches so that the object outlives the checks.
    std::unique_ptr<TTestContainer> container;
    std::unique_ptr<TcxContainerStyles> free;
    TcxContainerStyles* styles;
    if (c.Container) {
      container = std::make_unique<TTestContainer>(nullptr);
      container->ParentColorByDefault = c.ParentColorByDefault;
      styles = container->Styles();
    } else {
      free = std::make_unique<TcxContainerStyles>();
      styles = free.get();
    }
    TcxContainerStyle* style = styles->GetStyle(c.State);
    EXPECT_EQ(style->Color(), c.Color);
    EXPECT_EQ(style->BorderColor(), c.BorderColor);
    EXPECT_EQ(style->TextColor(), c.TextColor);
  }
}

TEST_F(cxContainerStylesTest, ControllerSuppliesUnassignedValuesAndOwnValuesWin) {
  TcxStyleController controller(nullptr);
  controller.Style()->SetColor(clYellow);
  controller.StyleDisabled()->SetTextColor(clRed);
  TcxContainerStyles styles;
  // Only the normal style is connected, yet the disabled style finds its text colour in the
  // controller's own disabled style.
  styles.Style()->SetStyleController(&controller);
  EXPECT_EQ(styles.Style()->Color(), clYellow);
  // A value counts as assigned even when it comes from the controller, not just when the style has
  // its own.
  EXPECT_TRUE(styles.Style()->IsValueAssigned(csvColor));
  EXPECT_EQ(styles.StyleDisabled()->TextColor(), clRed);
  styles.Style()->SetColor(clAqua);
  EXPECT_EQ(styles.Style()->Color(), clAqua);
  // A change on the controller reaches the styles that follow it.
  int changes = 0;
  // Installed after the earlier changes, so the count covers only the one made next.
  styles.SetOnChanged([&](TObject*) { ++changes; });
  controller.Style()->SetBorderColor(clLime);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(styles.Style()->BorderColor(), clLime);
}

TEST_F(cxContainerStylesTest, StateBorderStylesFollowTheNormalOneThroughHotTracking) {
  const TcxContainerBorderStyle all[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11};
  // Read together with the list above by index: the border for the focused and hot states when hot
  // tracking is on. A normal border of cbsNone becomes cbsFlat, for example, and cbsSingle becomes
  // cbsThick, while cbsThick stays as it is. The disabled state keeps the normal border either
  // way.
  const TcxContainerBorderStyle hot[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11};
  for (bool hotTrack : {false, true}) {
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(std::to_string(i) + (hotTrack ? " hot-tracked" : ""));
      TcxContainerStyles styles;
      styles.Style()->SetHotTrack(hotTrack);
      styles.Style()->SetBorderStyle(all[i]);
      EXPECT_EQ(styles.StyleFocused()->BorderStyle(), hotTrack ? hot[i] : all[i]);
      EXPECT_EQ(styles.StyleHot()->BorderStyle(), hotTrack ? hot[i] : all[i]);
      EXPECT_EQ(styles.StyleDisabled()->BorderStyle(), all[i]);
    }
  }
}

TEST_F(cxContainerStylesTest, StateStylesForwardTheValuesTheyDoNotOwn) {
  TcxContainerStyles styles;
  TcxContainerStyle* focused = styles.StyleFocused();
  focused->SetEdges({bLeft, bTop});
  focused->SetShadow(true);
  focused->SetHotTrack(false);
  focused->SetTransparentBorder(false);
  EXPECT_EQ(styles.Style()->Edges(), (TcxBorders{bLeft, bTop}));
  EXPECT_TRUE(styles.Style()->Shadow());
  EXPECT_FALSE(styles.Style()->HotTrack());
  EXPECT_FALSE(styles.Style()->TransparentBorder());
  // All four setters passed their value to the normal style, so the focused style has nothing
  // assigned itself.
  EXPECT_EQ(focused->AssignedValues(), 0u);
  // Transparent border is never reported assigned, even when it is.
  EXPECT_FALSE(styles.Style()->IsValueAssigned(csvTransparentBorder));
  EXPECT_TRUE(styles.Style()->IsValueAssigned(csvShadow));
}

TEST_F(cxContainerStylesTest, ControllerChainsThatLeadBackAreRefusedAndNilMeansTheDefault) {
  TcxStyleController shared(nullptr);
  cxContainer::SetSharedStyleController(&shared);
  // Clears the global default even when a failed assertion leaves the test early. It is declared
  // after the shared controller and so destroyed before it, which means the default never points
  // at a controller that is gone.
  struct TReset {
    ~TReset() { cxContainer::SetSharedStyleController(nullptr); }
  } reset;
  {
    TcxStyleController a(nullptr), b(nullptr);
    TcxContainerStyles styles;
    // Created styles follow the default controller, which reads as nil.
    EXPECT_EQ(styles.Style()->ActiveStyleController(), &shared);
    EXPECT_EQ(styles.Style()->StyleController(), nullptr);
    a.Style()->SetStyleController(&b);
    b.Style()->SetStyleController(&a);  // would close the circle
    // The refused assignment raises no error; the controller simply stays with the default one,
    // which reads as null.
    EXPECT_EQ(b.Style()->StyleController(), nullptr);
    EXPECT_EQ(b.Style()->ActiveStyleController(), &shared);
    a.Style()->SetStyleController(&a);
    // Following itself is refused as well, and the earlier link to the other controller is kept.
    EXPECT_EQ(a.Style()->StyleController(), &b);
    styles.Style()->SetStyleController(&a);
    EXPECT_EQ(styles.Style()->StyleController(), &a);
    styles.Style()->SetStyleController(nullptr);
    EXPECT_EQ(styles.Style()->StyleController(), nullptr);
    EXPECT_EQ(styles.Style()->ActiveStyleController(), &shared);
    EXPECT_EQ(shared.ListenerCount(), 2);  // styles and b; a follows b
  }
  // A controller that goes sends its listeners back to the default one.
  auto* temporary = new TcxStyleController(nullptr);
  TcxContainerStyles styles;
  styles.Style()->SetStyleController(temporary);
  delete temporary;
  EXPECT_EQ(styles.Style()->ActiveStyleController(), &shared);
}

TEST_F(cxContainerStylesTest, DirectAccessServesWhatItsUserWrote) {
  TFont font;
  font.SetStyle({fsBold});
  // The second argument selects direct access: the style serves the values in StyleData and the
  // font it was given, without looking for a controller or a fallback.
  TcxContainerStyle style(nullptr, true);
  style.SetFont(&font);
  style.StyleData.Color = clAqua;
  style.StyleData.FontColor = clRed;
  int changes = 0;
  style.SetOnChanged([&](TObject*) { ++changes; });
  style.SetColor(clYellow);
  // Writing in direct access notifies nobody, though the new colour does replace the one in
  // StyleData.
  EXPECT_EQ(changes, 0);
  // The ten low bits are all set, so every value is reported as assigned whether or not it was
  // written.
  EXPECT_EQ(style.AssignedValues(), 0x3FFu);
  EXPECT_EQ(style.Color(), clYellow);
  EXPECT_EQ(style.TextColor(), clRed);
  EXPECT_EQ(style.TextStyle(), (TFontStyles{fsBold}));
  EXPECT_EQ(style.Font(), &font);
  // A colour that was never written reads as clDefault here and is not resolved any further.
  EXPECT_EQ(style.BorderColor(), clDefault);
  EXPECT_TRUE(style.Edges().Empty());
  EXPECT_FALSE(style.Shadow());
  EXPECT_TRUE(style.TransparentBorder());
}

TEST_F(cxContainerStylesTest, FontIsStoredWithItsAssignedMarkAndAnyReadMarkAssigns) {
  TStyleHolder holder;
  holder.SetName(u"Holder");
  holder.Style()->Font()->SetName(u"Serif");
  holder.Style()->Font()->SetSize(11);
  TMemoryStream stream;
  WriteComponentToStream(&stream, &holder);
  std::string bytes(size_t(stream.Size()), '\0');
  // Writing left the position at the end, so it goes back before the bytes are read.
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), Integer(bytes.size()));
  const std::string text = StringToUTF8(ObjectBinaryToText(bytes));
  const size_t font = text.find("Style.Font.Name");
  const size_t mark = text.find("Style.IsFontAssigned = True");
  ASSERT_NE(font, std::string::npos) << text;
  ASSERT_NE(mark, std::string::npos) << text;
  EXPECT_LT(font, mark);

  // The presence of the mark counts and not its value: reading False assigns the font just as True
  // does.
  for (const char* value : {"True", "False"}) {
    SCOPED_TRACE(value);
    TStyleHolder read;
    ReadComponentFromText(
        UTF8ToString(std::string("object Holder: TStyleHolder\n  Style.IsFontAssigned = ") + value + "\nend\n"), &read);
    EXPECT_TRUE(read.Style()->AssignedValues() & cxContainerStyleValueMask(csvFont));
  }
}

// A controller stored at twice the screen's resolution halves its fonts when
// read. The focused style holding the font as assigned too (copied from
// another controller's normal style) must not halve the shared font again,
// and a follower's font, copied from its controller, is not its own to scale.
TEST_F(cxContainerStylesTest, AControllerReadAtAnotherResolutionScalesEachOwnFontOnce) {
  TcxStyleController other(nullptr);
  // The same height as the controller's font below, so that a font scaled twice would show up as a
  // wrong height.
  other.Style()->Font()->SetHeight(-40);
  TcxStyleController controller(nullptr);
  controller.Style()->Font()->SetHeight(-40);
  controller.SetInternalStyle(csActive, other.Style());
  // Without this the focused style would hold no font of its own, and the test could not detect a
  // second scaling.
  ASSERT_TRUE(controller.StyleFocused()->AssignedValues() & cxContainerStyleValueMask(csvFont));
  TcxStyleController follower(nullptr);
  follower.Style()->SetStyleController(&other);
  ASSERT_EQ(follower.Style()->Font()->Height(), -40);

  for (TcxStyleController* c : {&controller, &follower})
    ReadComponentFromText(u"object Controller: TcxStyleController\n  PixelsPerInch = 192\nend\n", c);
  // At 192 against a screen of 96 the height becomes -40 * 96 / 192 = -20; scaling it twice would
  // give -10.
  EXPECT_EQ(controller.Style()->Font()->Height(), -20);
  // The other controller was not read, so its font is unscaled and the follower has to match it.
  EXPECT_EQ(follower.Style()->Font()->Height(), other.Style()->Font()->Height());
}

// Restoring forgets every assigned value and gives a container the parent's
// font; the parent's colour only where the container takes it by default
// and its controllers give no colour, however far down the chain.
TEST_F(cxContainerStylesTest, RestoredStylesForgetTheirValuesAndTakeTheParentsColourUnlessAControllerGivesOne) {
  TcxStyleController coloured(nullptr), following(nullptr), plain(nullptr);
  // The colour sits one step down the chain: the second controller has none itself but follows
  // this one, and that still counts as a controller giving a colour.
  coloured.Style()->SetColor(clYellow);
  following.Style()->SetStyleController(&coloured);
  struct TCase {
    const char* Name;
    bool ParentColorByDefault;
    TcxStyleController* Controller;
    bool ParentColor;
    TColor Color;
  } cases[] = {
      {"window-coloured by default", false, nullptr, false, clWindow},
      {"parent-coloured by default", true, nullptr, true, clBtnFace},
      {"a controller without colour", true, &plain, true, clBtnFace},
      {"a controller with a colour", true, &coloured, false, clYellow},
      {"a controller whose controller has a colour", true, &following, false, clYellow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* container = new TTestContainer(Form, c.ParentColorByDefault);
    container->SetParent(Form);
    container->Style()->SetStyleController(c.Controller);
    // Values are set on a state style, on the normal style and on its font, so that restoring has
    // something to clear in each of them.
    container->StyleFocused()->SetBorderColor(clRed);
    container->Style()->SetTextColor(clNavy);
    container->Style()->Font()->SetSize(14);
    container->RestoreStyles();
    // Zero means that nothing is assigned any more, in the state styles as well as in the normal
    // one.
    for (TcxContainerStateItem state : {csNormal, csActive, csDisabled, csHotTrack})
      EXPECT_EQ(container->Styles()->GetStyle(state)->AssignedValues(), 0u) << int(state);
    EXPECT_TRUE(container->ParentFont());
    EXPECT_EQ(container->Font()->Size(), Form->Font()->Size());
    EXPECT_EQ(container->ParentColor(), c.ParentColor);
    EXPECT_EQ(container->Color(), c.Color);
    delete container;
  }
}

// A caller that makes a set like a controller's asks it for its classes.
TEST_F(cxContainerStylesTest, AControllerAnswersTheClassesItsStylesAreMadeOf) {
  TcxStyleController plain(nullptr);
  // Calls the two factories the way an outside caller would; the new set has no owner, so the
  // pointer here frees it.
  std::unique_ptr<TcxContainerStyles> made(plain.GetStylesClass()(nullptr, plain.GetStyleClass()));
  // the objects are taken first: an operand of typeid with a call in it is
  // evaluated, which clang warns of
  const TcxContainerStyles& styles = *made;
  const TcxContainerStyle& hot = *made->StyleHot();
  EXPECT_EQ(typeid(styles), typeid(TcxContainerStyles));
  EXPECT_EQ(typeid(hot), typeid(TcxContainerStyle));

  TOwnController own;
  EXPECT_EQ(own.GetStylesClass(), &TOwnStyles::New);
  EXPECT_EQ(own.GetStyleClass(), &TOwnStyle::New);
  const TcxContainerStyles& ownStyles = *own.Styles();
  const TcxContainerStyle& focused = *own.StyleFocused();
  // The classes are polymorphic, so typeid gives the class of the actual object and shows that the
  // factories were really used, for the set as well as for a state style.
  EXPECT_EQ(typeid(ownStyles), typeid(TOwnStyles));
  EXPECT_EQ(typeid(focused), typeid(TOwnStyle));
}
