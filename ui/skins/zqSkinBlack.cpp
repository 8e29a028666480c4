/*
 * Ties TzqSkinBlackPainter to the skin registry: RegisterUnit hands over a start and stop pair,
 * start passes CreatePainter under "Black", and stop must pass the same name again.
 */
#include "ui/skins/zqSkinBlack.h"

QV_CLASS_IMPL(TzqSkinBlackPainter, TzqSkinLookAndFeelPainter)

namespace zqSkinBlack {

namespace {

TzqSkinLookAndFeelPainter* CreatePainter(const String& ASkinResName, HMODULE ASkinResInstance) {
  return new TzqSkinBlackPainter(ASkinResName, ASkinResInstance);
}

void InitializeUnit() { zqSkinsLookAndFeelPainter::StartSkinUnit(u"Black", &CreatePainter); }
void FinalizeUnit() { zqSkinsLookAndFeelPainter::StopSkinUnit(u"Black"); }

}  // namespace

void RegisterUnit() { zqSkinsLookAndFeelPainter::RegisterSkinUnit(u"zqSkinBlack", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqSkinBlack
