/*
 * Ties TzqSkinBluePainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "Blue", and stop must repeat that exact name.
 */
#include "ui/skins/zqSkinBlue.h"

QV_CLASS_IMPL(TzqSkinBluePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinBlue {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinBluePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Blue", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Blue"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinBlue", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinBlue
