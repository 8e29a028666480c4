#pragma once
// From the keyboard symbols of X to the virtual-key codes the window manager
// speaks. No Xlib here, so that the table can be tested without a display.

#include <cstdint>
#include <string_view>

namespace qvX11 {
// The virtual key of a key symbol, 0 for a symbol no key code stands for.
uint8_t VirtualKeyOfKeysym(uint32_t keysym);
// True for the symbols of the numeric keypad, whose meaning follows Num Lock.
bool IsKeypadKeysym(uint32_t keysym);
// True for the keys that Windows marks extended although they share their
// virtual key with a main-block key (right Ctrl and Alt, keypad Enter and /).
bool IsExtendedKeysym(uint32_t keysym);
// Whether the characters X gave for a key press are those the manager's key
// table makes of the same key, so that the key may arrive as itself rather
// than as one the input method handled. X gives no text for some keys that
// the table turns into a control character (Shift+Tab is ISO_Left_Tab):
// those agree too.
bool TextAgrees(std::u16string_view fromX, std::u16string_view fromTable);
}  // namespace qvX11
