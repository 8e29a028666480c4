/*
 * Offers the Office2007Blue painter to the registry as a factory, passed on when the registered
 * unit is started and matched by a stop call under the same skin name.
 */
#include "ui/skins/zqSkinOffice2007Blue.h"

QV_CLASS_IMPL(TzqSkinOffice2007BluePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2007Blue {

namespace {

// Returns a new heap object on each call and keeps no reference to it.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2007BluePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2007Blue", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2007Blue"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2007Blue", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2007Blue
