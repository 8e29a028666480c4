/*
 * Ties TzqSkinFoggyPainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "Foggy", and stop must pass the same name again.
 */
#include "ui/skins/zqSkinFoggy.h"

QV_CLASS_IMPL(TzqSkinFoggyPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinFoggy {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinFoggyPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Foggy", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Foggy"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinFoggy", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinFoggy
