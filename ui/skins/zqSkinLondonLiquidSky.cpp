/*
 * Ties the LondonLiquidSky painter to the skin registry; RegisterUnit only passes on two
 * callbacks, and the painter's factory is handed over when the first of them runs.
 */
#include "ui/skins/zqSkinLondonLiquidSky.h"

QV_CLASS_IMPL(TzqSkinLondonLiquidSkyPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinLondonLiquidSky {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinLondonLiquidSkyPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"LondonLiquidSky", &CreatePainter); }
// Must name the same skin as the StartSkinUnit call above.
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"LondonLiquidSky"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinLondonLiquidSky", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinLondonLiquidSky
