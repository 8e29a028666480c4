/*
 * Checks where an edit style takes its values from, how values are assigned and copied, and what
 * is published and streamed. A style set holds a base style and one style for each state such as
 * active or hot; a value missing from a state is sought in the controller, then in the base style,
 * and at last in the defaults. A small component with a published style carries the streaming
 * test. The fixture starts and stops the cxEdit unit around each test, which the shared controller
 * depends on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/editors/cxEdit.h"

namespace {

// A component holding one set of edit styles, to stream them.
class TStyledComponent : public TComponent {
  QV_CLASS(TStyledComponent, TComponent)
 public:
  explicit TStyledComponent(TComponent* AOwner = nullptr)
      : TComponent(AOwner), Styles(std::make_unique<TcxContainerStyles>(this, &TcxEditStyle::New)) {}
  // The cast holds because the set was built with TcxEditStyle::New, which decides the class of
  // its styles.
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(Styles->Style()); }
  // Copies the values into the existing style; the caller keeps Value, and the set keeps its own
  // object.
  void SetStyle(TcxEditStyle* Value) { Styles->Style()->Assign(Value); }
  std::unique_ptr<TcxContainerStyles> Styles;
};
// Publishing Style as a class property is what makes its values appear in the stream under names
// such as Style.Gradient.
constexpr TPropInfo StyledProps[] = {QV_PROP_CLASS(TStyledComponent, Style, TcxEditStyle)};
QV_CLASS_IMPL_PUBLISHED(TStyledComponent, TComponent, StyledProps)

class cxEditStyleTest : public testing::Test {
 protected:
  void SetUp() override {
    qvUnits::Clear();
    cxEdit::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
  }
  static TcxCustomEditStyle* StyleOf(TcxContainerStyles& AStyles, TcxContainerStateItem AState) {
    return static_cast<TcxCustomEditStyle*>(AStyles.GetStyle(AState));
  }
};

TEST_F(cxEditStyleTest, ButtonStyleResolvesOwnThenControllerThenBaseThenDefault) {
  // Going down the rows, the strongest remaining source is switched off each time, so the next one
  // has to answer. In the third row the base style's btsHotFlat beats btsSimple from the
  // controller's base, as both are set and nothing stronger is.
  struct Case {
    const char* What;
    bool Own, ControllerState, Base, ControllerBase;
    TcxEditButtonStyle Expected;
  } cases[] = {
      {"own value", true, true, true, true, btsFlat},
      {"controller's focused style", false, true, true, true, bts3D},
      {"base style", false, false, true, true, btsHotFlat},
      {"controller's base through the base", false, false, false, true, btsSimple},
      {"default", false, false, false, false, btsDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Declared before the styles so that it outlives them, since they refer to it.
    TcxEditStyleController controller(nullptr);
    TcxContainerStyles styles(nullptr, &TcxEditStyle::New);
    // Set on the base style only, yet the active style finds the controller through it.
    styles.Style()->SetStyleController(&controller);
    if (c.Own) StyleOf(styles, csActive)->SetButtonStyle(btsFlat);
    if (c.ControllerState) controller.StyleFocused()->SetButtonStyle(bts3D);
    if (c.Base) StyleOf(styles, csNormal)->SetButtonStyle(btsHotFlat);
    if (c.ControllerBase) controller.Style()->SetButtonStyle(btsSimple);
    EXPECT_EQ(c.Expected, StyleOf(styles, csActive)->ButtonStyle());
    // A value counts as assigned to the state when the state or the controller's matching state
    // supplies it. One reached through the base style does not count.
    EXPECT_EQ(c.Own || c.ControllerState, StyleOf(styles, csActive)->IsValueAssigned(esvButtonStyle));
  }
}

TEST_F(cxEditStyleTest, BaseOnlyValuesLandOnTheBaseStyle) {
  TcxEditStyleController controller(nullptr);
  EXPECT_EQ(controller.GetStyleClass(), &TcxEditStyle::New);
  TcxContainerStyles styles(nullptr, &TcxEditStyle::New);
  TcxCustomEditStyle* base = StyleOf(styles, csNormal);
  TcxCustomEditStyle* hot = StyleOf(styles, csHotTrack);
  EXPECT_EQ(dirDown, hot->GradientDirection());
  EXPECT_TRUE(hot->PopupCloseButton());
  EXPECT_FALSE(base->Gradient());
  // These three values exist only on the base style, so setting them through the hot style changes
  // the base and leaves no assigned bit on the hot one.
  hot->SetGradient(true);
  hot->SetButtonTransparency(ebtHideInactive);
  hot->SetPopupCloseButton(false);
  EXPECT_TRUE(base->Gradient());
  EXPECT_TRUE(base->IsValueAssigned(esvGradient));
  EXPECT_FALSE(hot->AssignedValues() & cxContainerStyleValueMask(esvGradient));
  EXPECT_EQ(ebtHideInactive, base->ButtonTransparency());
  EXPECT_FALSE(base->PopupCloseButton());
  // The controller supplies what the base style leaves open.
  base->SetStyleController(&controller);
  controller.Style()->SetPopupBorderStyle(epbsFrame3D);
  // The value travels from the controller's style to the base style and from there to the hot
  // style.
  EXPECT_EQ(epbsFrame3D, hot->PopupBorderStyle());
}

TEST_F(cxEditStyleTest, AssignCopiesTheOwnValuesAndPopupCloseButton) {
  TcxContainerStyles source(nullptr, &TcxEditStyle::New), target(nullptr, &TcxEditStyle::New);
  TcxCustomEditStyle* from = StyleOf(source, csNormal);
  from->SetButtonStyle(btsUltraFlat);
  from->SetGradientDirection(dirLeft);
  from->SetPopupCloseButton(false);
  TcxCustomEditStyle* to = StyleOf(target, csNormal);
  Integer changes = 0;
  to->SetOnChanged([&](TObject*) { ++changes; });
  to->Assign(from);
  // Three values are copied, but listeners get a single notice for the whole assignment.
  EXPECT_EQ(1, changes);
  EXPECT_EQ(btsUltraFlat, to->ButtonStyle());
  EXPECT_EQ(dirLeft, to->GradientDirection());
  EXPECT_FALSE(to->PopupCloseButton());
}

TEST_F(cxEditStyleTest, StateStylesPublishOnlyTheirOwnValues) {
  TcxContainerStyles styles(nullptr, &TcxEditStyle::New);
  TcxCustomEditStyle* focused = StyleOf(styles, csActive);
  EXPECT_EQ(16, focused->GetStyleValueCount());
  EXPECT_EQ(0xFA78u, focused->GetNotPublishedExtendedStyleValues());
  // A state style publishes the values it can hold itself. Those kept on the base style, along
  // with Shadow and Font, are left out.
  struct Case {
    const char16_t* Name;
    bool Published;
  } cases[] = {{u"ButtonStyle", true},         {u"BorderColor", true}, {u"TextStyle", true},
               {u"ButtonTransparency", false}, {u"Gradient", false},   {u"GradientDirection", false},
               {u"PopupBorderStyle", false},   {u"Shadow", false},     {u"Font", false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.Published, focused->IsExtendedStylePropertyPublished(c.Name)) << testing::PrintToString(String(c.Name));
  String name;
  // The name can be looked up even though this state style does not publish the property.
  ASSERT_TRUE(focused->GetStyleValueName(esvGradientDirection, name));
  EXPECT_EQ(u"GradientDirection", name);
}

TEST_F(cxEditStyleTest, AStandaloneStyleFollowsTheDefaultControllerWhichIsNeverStreamed) {
  // Registered for this test alone and taken out again on its last line.
  RegisterClass(TStyledComponent::StaticClass());
  TStyledComponent holder;
  holder.SetName(u"Holder");
  TcxEditStyleController* shared = cxEdit::SharedEditStyleController();
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(shared, cxContainer::SharedStyleController());
  EXPECT_EQ(shared, holder.Style()->ActiveStyleController());
  // StyleController returns only what was set explicitly, whereas ActiveStyleController falls back
  // to the shared one.
  EXPECT_EQ(nullptr, holder.Style()->StyleController());
  shared->Style()->SetButtonStyle(btsOffice11);
  EXPECT_EQ(btsOffice11, holder.Style()->ButtonStyle());
  // Now the shared controller is set explicitly, and even so its reference must not reach the
  // stream.
  holder.Style()->SetStyleController(shared);
  // Gives the style one value of its own, so the written text can show that the style was streamed
  // at all.
  holder.Style()->SetGradient(true);

  TMemoryStream stream;
  WriteComponentToStream(&stream, &holder);
  stream.SetPosition(0);
  TMemoryStream text;
  // Turns the binary form into text so that property names can be searched for.
  ObjectBinaryToText(&stream, &text);
  const std::string written(static_cast<const char*>(text.Memory()), size_t(text.Size()));
  EXPECT_EQ(std::string::npos, written.find("StyleController")) << written;
  EXPECT_NE(std::string::npos, written.find("Style.Gradient = True")) << written;
  // The style shows btsOffice11, but that value comes from the controller, and borrowed values are
  // not written.
  EXPECT_EQ(std::string::npos, written.find("ButtonStyle")) << written;
  UnRegisterClass(TStyledComponent::StaticClass());
}

}  // namespace
