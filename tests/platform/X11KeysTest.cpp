// The X keyboard symbols the X11 display turns into virtual keys.

#include <X11/keysym.h>

#include <iterator>
#include <string_view>
#include <gtest/gtest.h>

#include "platform/WinUser.h"
#include "platform/x11/Keys.h"

namespace {

TEST(X11Keys, SymbolsMapToTheVirtualKeysOfTheSameKey) {
  struct TCase {
    uint32_t Keysym;
    uint8_t Vk;
  };
  const TCase cases[] = {
      // letters of either case and digits name their key
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_q, 'Q'},
      {XK_0, '0'},
      {XK_9, '9'},
      // function keys run on in both numberings, up to F24
      {XK_F1, VK_F1},
      {XK_F10, VK_F10},
      {XK_F12, VK_F12},
      {XK_F24, VK_F1 + 23},
      {XK_BackSpace, VK_BACK},
      {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB},
      {XK_Return, VK_RETURN},
      {XK_Escape, VK_ESCAPE},
      {XK_space, VK_SPACE},
      {XK_Prior, VK_PRIOR},
      {XK_Next, VK_NEXT},
      {XK_End, VK_END},
      {XK_Home, VK_HOME},
      {XK_Left, VK_LEFT},
      {XK_Down, VK_DOWN},
      {XK_Insert, VK_INSERT},
      {XK_Delete, VK_DELETE},
      {XK_Print, VK_SNAPSHOT},
      {XK_Menu, VK_APPS},
      // both sides of a modifier are the generic key
      {XK_Shift_R, VK_SHIFT},
      {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU},
      {XK_Super_L, VK_LWIN},
      {XK_Caps_Lock, VK_CAPITAL},
      {XK_Num_Lock, VK_NUMLOCK},
      {XK_Scroll_Lock, VK_SCROLL},
      // punctuation by the key it is on, shifted or not
      {XK_semicolon, VK_OEM_1},
      {XK_colon, VK_OEM_1},
      {XK_plus, VK_OEM_PLUS},
      {XK_minus, VK_OEM_MINUS},
      {XK_period, VK_OEM_PERIOD},
      {XK_question, VK_OEM_2},
      {XK_grave, VK_OEM_3},
      {XK_braceleft, VK_OEM_4},
      {XK_backslash, VK_OEM_5},
      {XK_bracketright, VK_OEM_6},
      {XK_quotedbl, VK_OEM_7},
      // the keypad with Num Lock gives digits, without it the moving keys
      {XK_KP_0, VK_NUMPAD0},
      {XK_KP_7, VK_NUMPAD7},
      {XK_KP_Decimal, VK_DECIMAL},
      {XK_KP_Add, VK_ADD},
      {XK_KP_Subtract, VK_SUBTRACT},
      {XK_KP_Multiply, VK_MULTIPLY},
      {XK_KP_Divide, VK_DIVIDE},
      {XK_KP_Enter, VK_RETURN},
      {XK_KP_Home, VK_HOME},
      {XK_KP_Delete, VK_DELETE},
      {XK_KP_Begin, VK_CLEAR},
      // symbols no key code stands for
      {XK_eacute, 0},
      {XK_ISO_Level3_Shift, 0},
      {XK_dead_acute, 0},
      {0, 0},
      {0xFFFFFF, 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(qvX11::VirtualKeyOfKeysym(c.Keysym), c.Vk) << std::hex << c.Keysym;
}

TEST(X11Keys, KeypadAndExtendedKeysAreToldApart) {
  for (uint32_t k : {XK_KP_0, XK_KP_9, XK_KP_Home, XK_KP_Enter, XK_KP_Space})
    EXPECT_TRUE(qvX11::IsKeypadKeysym(k)) << std::hex << k;
  for (uint32_t k : {XK_0, XK_Home, XK_Return, XK_F1}) EXPECT_FALSE(qvX11::IsKeypadKeysym(k)) << std::hex << k;
  // the right-hand Ctrl and Alt and two keypad keys share a virtual key with a main-block key
  for (uint32_t k : {XK_Control_R, XK_Alt_R, XK_KP_Enter, XK_KP_Divide})
    EXPECT_TRUE(qvX11::IsExtendedKeysym(k)) << std::hex << k;
  for (uint32_t k : {XK_Control_L, XK_Alt_L, XK_Return, XK_slash})
    EXPECT_FALSE(qvX11::IsExtendedKeysym(k)) << std::hex << k;
}

// What X typed for a key against what the manager's table makes of it: a
// key that differs is taken for one the input method handled.
TEST(X11Keys, TheTypedTextAgreesWithTheTableOrIsAControlCharacterXLeavesOut) {
  struct TCase {
    std::u16string_view FromX, FromTable;
    bool Agrees;
  } cases[] = {
      {u"a", u"a", true},       {u"\t", u"\t", true}, {u"", u"\t", true},  // Shift+Tab: ISO_Left_Tab has no text in X
      {u"", u"\x1b", true},                                                // a control key X leaves without text
      {u"", u"", true},                                                    // a key without characters on either side
      {u"", u"`", false},                                                  // a dead key: the input method composes
      {u"\u00e9", u"e", false},                                            // another layout or a composed character
      {u"a", u"", false},       {u"", u"\ta", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].Agrees, qvX11::TextAgrees(cases[i].FromX, cases[i].FromTable)) << "case " << i;
}
}  // namespace
