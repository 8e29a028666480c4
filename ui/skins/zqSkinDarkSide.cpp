/*
 * Ties TzqSkinDarkSidePainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "DarkSide", one word, and stop must pass the same name again.
 */
#include "ui/skins/zqSkinDarkSide.h"

QV_CLASS_IMPL(TzqSkinDarkSidePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinDarkSide {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinDarkSidePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"DarkSide", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"DarkSide"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinDarkSide", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinDarkSide
