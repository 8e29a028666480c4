#pragma once
// The skin units in their start-up order: the skin core, the 31 built-in
// skins and the user skin.

namespace zqSkinsBuiltIn {
void RegisterUnits();
}  // namespace zqSkinsBuiltIn
