/*
 * Ties TzqSkinCaramelPainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "Caramel", and stop must pass the same name again.
 */
#include "ui/skins/zqSkinCaramel.h"

QV_CLASS_IMPL(TzqSkinCaramelPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinCaramel {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinCaramelPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Caramel", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Caramel"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinCaramel", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinCaramel
