/*
 * Translates X key symbols into Windows virtual-key codes and answers a few questions about them.
 * Letters, digits and F1 to F24 are computed from their position in a run; other symbols are
 * looked up in a table. The translation loses detail, since both Ctrl keys give VK_CONTROL and
 * both Enter keys VK_RETURN, so IsExtendedKeysym has to be asked with the symbol itself. Nothing
 * here keeps state.
 */
#include "platform/x11/Keys.h"

#include <X11/keysym.h>

#include "platform/WinUser.h"

namespace qvX11 {
namespace {
// Several symbols may share one Vk, as a key's plain and shifted characters do, so the table
// cannot be read backwards to a single symbol.
struct TKeyVk {
  uint32_t Keysym;
  uint8_t Vk;
};
// Keys outside the letter, digit, function-key and keypad runs.
const TKeyVk kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Pause, VK_PAUSE},
    {XK_Break, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Print, VK_SNAPSHOT},
    {XK_Sys_Req, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Select, VK_SELECT},
    {XK_Execute, VK_EXECUTE},
    {XK_Help, VK_HELP},
    {XK_Clear, VK_CLEAR},
    {XK_Menu, VK_APPS},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_semicolon, VK_OEM_1},
    {XK_colon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_underscore, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_asciitilde, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_braceleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bar, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_braceright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_quotedbl, VK_OEM_7},
    {XK_less, 0xE2},
    {XK_greater, 0xE2},
    // the keypad: with Num Lock the digits, without it the moving keys
    {XK_KP_0, VK_NUMPAD0},
    {XK_KP_1, VK_NUMPAD1},
    {XK_KP_2, VK_NUMPAD2},
    {XK_KP_3, VK_NUMPAD3},
    {XK_KP_4, VK_NUMPAD4},
    {XK_KP_5, VK_NUMPAD5},
    {XK_KP_6, VK_NUMPAD6},
    {XK_KP_7, VK_NUMPAD7},
    {XK_KP_8, VK_NUMPAD8},
    {XK_KP_9, VK_NUMPAD9},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Separator, VK_DECIMAL},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Enter, VK_RETURN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Space, VK_SPACE},
    {XK_KP_Tab, VK_TAB},
    {XK_KP_Equal, VK_OEM_PLUS},
};
}  // namespace

// The runs are tested first and the table is then searched from the top, so a symbol listed there
// needs one entry only. Letter case is lost: XK_b (0x62) and XK_B (0x42) both give 0x42, the code
// of the B key.
uint8_t VirtualKeyOfKeysym(uint32_t keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return uint8_t(keysym - XK_a + 'A');
  if (keysym >= XK_A && keysym <= XK_Z) return uint8_t(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return uint8_t(keysym);
  // F1 to F24 follow each other in both numberings
  if (keysym >= XK_F1 && keysym <= XK_F24) return uint8_t(VK_F1 + (keysym - XK_F1));
  for (const TKeyVk& k : kKeys)
    if (k.Keysym == keysym) return k.Vk;
  return 0;
}

// The range holds both forms of a key, XK_KP_7 as well as XK_KP_Home, so the answer does not tell
// whether Num Lock is on.
bool IsKeypadKeysym(uint32_t keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

bool IsExtendedKeysym(uint32_t keysym) {
  return keysym == XK_Control_R || keysym == XK_Alt_R || keysym == XK_KP_Enter || keysym == XK_KP_Divide;
}

// Equal texts agree, two empty ones included. Otherwise X must have given nothing and the table
// control characters alone: empty against a tab agrees, empty against "a" does not, and "a"
// against a tab does not.
bool TextAgrees(std::u16string_view fromX, std::u16string_view fromTable) {
  if (fromX == fromTable) return true;
  if (!fromX.empty() || fromTable.empty()) return false;
  for (char16_t c : fromTable)
    if (c >= 0x20 && c != 0x7F) return false;
  return true;
}
}  // namespace qvX11
