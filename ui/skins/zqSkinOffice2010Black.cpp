/*
 * Publishes the Office2010Black painter through a unit registration, with the factory reaching the
 * registry only when the unit's start callback is run.
 */
#include "ui/skins/zqSkinOffice2010Black.h"

QV_CLASS_IMPL(TzqSkinOffice2010BlackPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2010Black {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2010BlackPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2010Black", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2010Black"); }

}  // namespace

// The callbacks have internal linkage, so this function is the way other code reaches them.
void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2010Black", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2010Black
