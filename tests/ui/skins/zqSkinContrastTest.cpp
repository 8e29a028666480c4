// Every text colour of every built-in skin (and the default user skin) is
// readable on the fill it is drawn on: the table is computed from the skins
// as loaded, the fills taken from their textures.

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "../../support/SkinArt.h"
#include "SkinsCoreTestUtil.h"
#include "core/Utf.h"

namespace {

class TSkinContrastTest : public TSkinsCoreTest {};

double ContrastLuminance(uint32_t ARgb) {
  auto lin = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(ARgb >> 16 & 0xFF) + 0.7152 * lin(ARgb >> 8 & 0xFF) + 0.0722 * lin(ARgb & 0xFF);
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = ContrastLuminance(a), lb = ContrastLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ContrastRgb(TColor AColor) {
  const uint32_t c = uint32_t(AColor);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The flat fill of an element's frame: the middle of its lowest inside row.
std::optional<uint32_t> ContrastFill(TzqSkinElement* AElement, TzqSkinElementState AState) {
  if (!AElement) return std::nullopt;
  if (AElement->Image()->Empty()) {
    if (AElement->Color() == clDefault || AElement->Color() == clNone) return std::nullopt;
    return ContrastRgb(AElement->Color());
  }
  TzqSkinImage* image = AElement->Image();
  if (!((image->States() >> AState) & 1)) return std::nullopt;
  const TRect r = image->GetStateBounds(0, AState);
  const TRGBColors bits = SkinsCorePixels(image->Texture());
  const int x = r.Left + r.Width() / 2, y = r.Bottom - 1 - image->Margins()->Rect().Bottom;
  const uint32_t p = bits[size_t(y) * size_t(image->Texture()->Width()) + size_t(x)];
  if ((p >> 24) != 0xFF) return std::nullopt;
  return p & 0xFFFFFF;
}

TColor ContrastColorOf(TzqSkinPersistent* AOwner, const char16_t* AName) {
  auto* c = AOwner ? dynamic_cast<TzqSkinColor*>(AOwner->GetPropertyByName(AName)) : nullptr;
  return c ? c->Value() : clNone;
}

TColor ContrastSkinColor(TzqSkin& ASkin, const char16_t* AName) {
  TzqSkinColor* c = ASkin.GetColorByName(AName);
  return c ? c->Value() : clNone;
}

TzqSkinElement* ContrastElementOf(TzqSkin& ASkin, const char16_t* AGroup, const char16_t* AName) {
  TzqSkinControlGroup* g = ASkin.GetGroupByName(AGroup);
  return g ? g->GetElementByName(AName) : nullptr;
}

}  // namespace

TEST_F(TSkinContrastTest, EveryTextColourReadsOnItsFill) {
  std::printf("%-18s %10s %10s  %s\n", "skin", "min text", "min dim", "lowest pair");
  int pairs = 0;
  for (const std::string& name : qvTest::TSkinArt::Skins()) {
    SCOPED_TRACE(name);
    TzqSkin skin(name == "UserSkin" ? String(u"DefaultUserSkinData") : UTF8ToString(name), HInstance, true);
    const qvTest::TSkinArt art(name);
    double minText = 100, minDim = 100;
    std::string worst;
    auto check = [&](const std::string& what, TColor text, std::optional<uint32_t> fill, bool dimmed) {
      ASSERT_TRUE(fill.has_value()) << what << ": no fill";
      ASSERT_NE(text, clNone) << what << ": no text colour";
      const double ratio = ContrastRatio(ContrastRgb(text), *fill);
      EXPECT_GE(ratio, dimmed ? 3.0 : 4.5) << what;
      double& least = dimmed ? minDim : minText;
      if (ratio < least) {
        least = ratio;
        if (!dimmed) worst = what;
      }
      ++pairs;
    };
    // Each element's text colour on its own face, where it has one (not
    // glyphs, grips and separators, which are clear around their marks).
    for (Integer g = 0; g < skin.GroupCount(); ++g)
      for (Integer e = 0; e < skin.Groups(g)->Count(); ++e) {
        TzqSkinElement* element = skin.Groups(g)->Elements(e);
        if (element->Image()->Empty()) continue;
        TzqSkinElementState first = esNormal;
        for (int s = zqSkinElementStateCount - 1; s >= 0; --s)
          if ((element->Image()->States() >> s) & 1) first = TzqSkinElementState(s);
        const std::string what = StringToUTF8(skin.Groups(g)->Name() + u"/" + element->Name());
        if (art.Face(what, first) == qvTest::kSkinArtClear) continue;
        check(what, element->TextColor(), ContrastFill(element, first), false);
      }
    // The skin's named colours.
    check("content", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"ContentColor")), false);
    check("odd rows", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"ContentOddColor")), false);
    check("form content", ContrastSkinColor(skin, u"ContentTextColor"),
          ContrastFill(ContrastElementOf(skin, u"Form", u"FormContent"), esNormal), false);
    check("header", ContrastSkinColor(skin, u"HeaderBackgroundTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"HeaderBackgroundColor")), false);
    check("selection", ContrastSkinColor(skin, u"SelectionTextColor"),
          ContrastRgb(ContrastSkinColor(skin, u"SelectionColor")), false);
    // Editors.
    TzqSkinControlGroup* editors = skin.GetGroupByName(u"Editors");
    check("editor", ContrastColorOf(editors, u"TextColor"), ContrastRgb(ContrastColorOf(editors, u"BackgroundColor")),
          false);
    check("read-only editor", ContrastColorOf(editors, u"TextReadOnlyColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundReadOnlyColor")), false);
    check("hyperlink", ContrastColorOf(editors, u"HyperLinkTextColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundColor")), false);
    check("selected day", ContrastColorOf(editors, u"CalendarSelectedDayTextColor"),
          ContrastRgb(ContrastColorOf(editors, u"CalendarSelectedDayColor")), false);
    check("disabled editor", ContrastColorOf(editors, u"TextDisabledColor"),
          ContrastRgb(ContrastColorOf(editors, u"BackgroundDisabledColor")), true);
    // Disabled and inactive texts on the faces they are drawn on.
    check("disabled bar item", ContrastColorOf(skin.GetGroupByName(u"Bars"), u"DisabledTextColor"),
          ContrastFill(ContrastElementOf(skin, u"Bars", u"Bar"), esNormal), true);
    check("disabled button", ContrastColorOf(ContrastElementOf(skin, u"Common", u"Button"), u"DisabledText"),
          ContrastFill(ContrastElementOf(skin, u"Common", u"Button"), esDisabled), true);
    check("inactive caption", ContrastColorOf(skin.GetGroupByName(u"Form"), u"TextColorInactive"),
          ContrastFill(ContrastElementOf(skin, u"Form", u"FormCaption"), esActiveDisabled), false);
    TzqSkinElement* tabs = ContrastElementOf(skin, u"PageControl", u"TabHeader");
    TzqSkinElement* tab = ContrastElementOf(skin, u"PageControl", u"TabButtonHorz");
    check("tab", ContrastColorOf(tabs, u"TextColor"), ContrastFill(tab, esNormal), false);
    check("hot tab", ContrastColorOf(tabs, u"TextColorHot"), ContrastFill(tab, esHot), false);
    check("selected tab", ContrastColorOf(tabs, u"TextColorSelected"), ContrastFill(tab, esPressed), false);
    check("disabled tab", ContrastColorOf(tabs, u"TextColorDisabled"), ContrastFill(tab, esDisabled), true);
    std::printf("%-18s %10.2f %10.2f  %s\n", name.c_str(), minText, minDim, worst.c_str());
  }
  EXPECT_GT(pairs, 32 * 150);
}
