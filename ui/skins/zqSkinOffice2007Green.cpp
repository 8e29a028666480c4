/*
 * Puts the Office2007Green skin under the registry's control: RegisterUnit gives it the unit's two
 * callbacks, and these start and stop the skin by name.
 */
#include "ui/skins/zqSkinOffice2007Green.h"

QV_CLASS_IMPL(TzqSkinOffice2007GreenPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2007Green {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2007GreenPainter(ASkinResName, ASkinResInstance);
}

// Passes the factory's address, so no painter is constructed by this line itself.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2007Green", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2007Green"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2007Green", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2007Green
