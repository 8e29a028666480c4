/*
 * Brings the Office2007Silver painter into the skin registry through a registered unit; starting
 * the unit hands over the name and factory, and stopping it passes the name alone.
 */
#include "ui/skins/zqSkinOffice2007Silver.h"

QV_CLASS_IMPL(TzqSkinOffice2007SilverPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2007Silver {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2007SilverPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2007Silver", &CreatePainter); }
// Identifies the skin by name only, so the spelling must match InitializeUnit.
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2007Silver"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2007Silver", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2007Silver
