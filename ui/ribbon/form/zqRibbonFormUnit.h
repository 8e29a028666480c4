#pragma once
// The ribbon form unit's start-up, apart from the form's own header.

namespace zqRibbonForm {
// Buffered painting starts with the unit and stops with it.
void RegisterUnit();
}  // namespace zqRibbonForm
