#pragma once
// Starts the units the skin readers need, once per fuzz process.

#include <cstdlib>

#include "core/Units.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/zqSkinsCore.h"

inline void StartSkinUnitsOnce() {
  static const bool started = [] {
    zqCore::RegisterUnit();
    zqSkinsCore::RegisterUnit();
    InitializeUnits();
    // Finalised before the statics they use (the class registry) go.
    std::atexit([] { FinalizeUnits(); });
    return true;
  }();
  (void)started;
}
