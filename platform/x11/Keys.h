#pragma once
// From the keyboard symbols of X to the virtual-key codes the window manager
// speaks. No Xlib here, so that the table can be tested without a display.

#include <cstdint>

namespace qvX11 {
// The virtual key of a key symbol, 0 for a symbol no key code stands for.
uint8_t VirtualKeyOfKeysym(uint32_t keysym);
// True for the symbols of the numeric keypad, whose meaning follows Num Lock.
bool IsKeypadKeysym(uint32_t keysym);
// True for the keys that Windows marks extended although they share their
// virtual key with a main-block key (right Ctrl and Alt, keypad Enter and /).
bool IsExtendedKeysym(uint32_t keysym);
}  // namespace qvX11
