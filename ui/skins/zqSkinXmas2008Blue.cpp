/*
 * Makes the Xmas2008Blue painter creatable by handing its factory over at unit start and
 * withdrawing the skin name at unit stop.
 */
#include "ui/skins/zqSkinXmas2008Blue.h"

QV_CLASS_IMPL(TzqSkinXmas2008BluePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinXmas2008Blue {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinXmas2008BluePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Xmas2008Blue", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Xmas2008Blue"); }

}  // namespace

void RegisterUnit() {
  // The unit name carries the zqSkin prefix, while the skin name passed at start does not.
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinXmas2008Blue", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinXmas2008Blue
