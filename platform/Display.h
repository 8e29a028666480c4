#pragma once
// Whether a program that is nothing without its windows can show them.

#include <string>

namespace qvWm {
// Asked before the first window: empty when the windows can be shown (the
// display opens, and is kept for the window manager, or
// QV_DISPLAY_DRIVER=headless asks for no screen); else one line naming the
// display and how to run without a screen.
std::string DisplayProblem();

// Puts what the windows have painted on the screen now rather than when the
// program next waits for input, for work that can follow the first sight
// of a window.
void PresentNow();
}  // namespace qvWm
