/*
 * Lets the registry start and stop the Office2010Blue skin through two callbacks, the first of
 * which supplies a factory that creates this skin's own painter class.
 */
#include "ui/skins/zqSkinOffice2010Blue.h"

QV_CLASS_IMPL(TzqSkinOffice2010BluePainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2010Blue {

namespace {

// The result is a raw owning pointer, typed as the base painter for the registry's use.
TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2010BluePainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2010Blue", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2010Blue"); }

}  // namespace

void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2010Blue", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2010Blue
