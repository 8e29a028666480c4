/*
 * Connects the Silver painter to the registry with a start callback that passes its factory and a
 * stop callback that gives the skin name.
 */
#include "ui/skins/zqSkinSilver.h"

QV_CLASS_IMPL(TzqSkinSilverPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinSilver {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinSilverPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Silver", &CreatePainter); }
// Counterpart of InitializeUnit; the two names have to agree for the pair to match.
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Silver"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinSilver", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinSilver
