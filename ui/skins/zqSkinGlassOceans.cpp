/*
 * Ties TzqSkinGlassOceansPainter to the skin registry: RegisterUnit hands over a start and stop
 * pair, start passes CreatePainter under "GlassOceans", one word, and stop must pass the same name
 * again.
 */
#include "ui/skins/zqSkinGlassOceans.h"

QV_CLASS_IMPL(TzqSkinGlassOceansPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinGlassOceans {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinGlassOceansPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"GlassOceans", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"GlassOceans"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinGlassOceans", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinGlassOceans
