/*
 * Binds the name Office2010Silver to its painter class for the skin registry, using a factory that
 * is passed on at unit start and a stop call that repeats the name.
 */
#include "ui/skins/zqSkinOffice2010Silver.h"

QV_CLASS_IMPL(TzqSkinOffice2010SilverPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinOffice2010Silver {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinOffice2010SilverPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Office2010Silver", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Office2010Silver"); }

}  // namespace

// Registers the callbacks without calling either of them here, so order against InitializeUnit
// matters.
void RegisterUnit() {
  zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinOffice2010Silver", &InitializeUnit, &FinalizeUnit);
}

}  // namespace zqSkinOffice2010Silver
