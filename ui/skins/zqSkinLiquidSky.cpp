/*
 * Supplies the LiquidSky painter to the look-and-feel registry through a pair of unit callbacks,
 * with construction left to a factory passed on at unit start.
 */
#include "ui/skins/zqSkinLiquidSky.h"

QV_CLASS_IMPL(TzqSkinLiquidSkyPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinLiquidSky {

namespace {

// The object comes from plain new, so whoever calls the factory receives ownership.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinLiquidSkyPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"LiquidSky", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"LiquidSky"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinLiquidSky", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinLiquidSky
