/*
 * Adds the Pumpkin painter to the skin registry by means of a unit whose callbacks start and stop
 * the skin under one shared name.
 */
#include "ui/skins/zqSkinPumpkin.h"

QV_CLASS_IMPL(TzqSkinPumpkinPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinPumpkin {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinPumpkinPainter(ASkinResName, ASkinResInstance);
}

// Renaming the skin means changing this literal, the one below and LookAndFeelName together.
void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Pumpkin", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Pumpkin"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinPumpkin", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinPumpkin
